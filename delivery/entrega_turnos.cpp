// Tab "Turnos" of the delivery-area dialog: two daily shifts and, per weekday
// and shift, whether the normal or the reduced fee applies. Only stored here;
// Utility::taxaReduzida reads it back.
#include "ui_entrega.h"

#include "app/configtags.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "delivery/entrega.h"
#include "online/taxareduzida.h"

#include <QDebug>

namespace {
// Start and end of shift 1, then of shift 2. The first covers the day; the second has equal times,
// which checkShift takes as switched off.
const QString kHorasPadrao = QStringLiteral("00:00-23:59-00:00-00:00");
// One mode per position, in the order of modo(): "1" is the normal fee, "2" the reduced one.
const QString kModosPadrao = QStringLiteral("1:1:1:1:1:1:1:1:1:1:1:1:1:1");
// Seven weekdays times two shifts.
constexpr int kModos = 14;

// Stored times are "hh:mm"; older settings may carry seconds.
QTime lerHora(const QString &texto, const QTime &padrao)
{
    // The first format that fits wins: "08:30:15" fails "hh:mm" and is read by the second. Empty
    // or unreadable text gives the default of that position.
    const QString t = texto.trimmed();
    for (const QString &formato : {QStringLiteral("hh:mm"), QStringLiteral("hh:mm:ss"), QStringLiteral("h:mm")}) {
        const QTime hora = QTime::fromString(t, formato);
        if (hora.isValid())
            return hora;
    }
    return padrao;
}
} // namespace

// Links a position in the stored list to its member. Weekdays run from Monday to Sunday with two
// entries each, shift 1 on even and shift 2 on odd positions: position 5 is 2 * 2 + 1, Wednesday's
// second shift. The caller must keep to 0..13, as nothing is checked here. Loading writes through
// these pointers and saving reads through them, which keeps both in the same order.
QString *Entrega::modo(int posicao)
{
    QString *const modos[kModos] = {&modoSeg, &modoSeg2, &modoTer, &modoTer2, &modoQua, &modoQua2, &modoQui,
                                    &modoQui2, &modoSex, &modoSex2, &modoSab, &modoSab2, &modoDom, &modoDom2};
    return modos[posicao];
}

// Turns the two stored texts into members and then into widgets. The order matters: the lists are
// filled up before they are read by position, and the members are set before checkShift and
// atualizaTela use them.
void Entrega::carregarTurnos()
{
    timeShift.clear();
    const QueryUtility::ConfigLida horas = QueryUtility::LerConfigLida(ConfigTag::TaxaReduzidaHoras);
    const QueryUtility::ConfigLida dias = QueryUtility::LerConfigLida(ConfigTag::TaxaReduzidaDias);
    // The defaults shown for a setting that could not be read are nobody's
    // choice: they are not saved over the shop's.
    const bool lidos = horas.lida && dias.lida;
    ui->pushButton_salvar->setEnabled(lidos);
    if (!lidos)
        Utility::critical(this, QStringLiteral("Turnos"),
                          QStringLiteral("Não foi possível ler os turnos da taxa reduzida: a aba mostra os turnos "
                                         "padrão e não grava.\nFeche a tela e abra-a de novo."));
    // With no stored times the modes start from their defaults as well, even if some are stored,
    // because modes mean nothing without their shifts.
    if (horas.existe()) {
        timeShift = horas.valor.split(QLatin1Char('-'));
        if (dias.existe())
            dayShift = dias.valor.split(QLatin1Char(':'));
    } else {
        timeShift = kHorasPadrao.split(QLatin1Char('-'));
        dayShift = kModosPadrao.split(QLatin1Char(':'));
        for (QRadioButton *normal : {ui->radioButton_segNormal, ui->radioButton_terNormal, ui->radioButton_quaNormal,
                                     ui->radioButton_quiNormal, ui->radioButton_sexNormal, ui->radioButton_sabNormal,
                                     ui->radioButton_domNormal})
            normal->setChecked(true);
    }
    // A setting with parts missing or unreadable takes the defaults for
    // those parts: the tab needs four times and fourteen modes.
    const QStringList horasPadrao = kHorasPadrao.split(QLatin1Char('-'));
    // The list's size is the next missing position: "08:00-12:00" has two parts, so positions 2
    // and 3 are added as "00:00" and shift 2 is off.
    while (timeShift.size() < horasPadrao.size())
        timeShift << horasPadrao.at(timeShift.size());
    while (dayShift.size() < kModos)
        dayShift << QStringLiteral("1");
    // A part that is present but unreadable is caught here, with the default for its own position.
    auto hora = [&](int i) { return lerHora(timeShift.at(i), QTime::fromString(horasPadrao.at(i), QStringLiteral("hh:mm"))); };
    startTurno1 = hora(0);
    endTurno1 = hora(1);
    startTurno2 = hora(2);
    endTurno2 = hora(3);
    // Entries after the fourteenth are ignored.
    for (int i = 0; i < kModos; ++i)
        *modo(i) = dayShift.at(i);

    // A shop that never used the second shift is not greeted with a box
    // before the screen shows: its buttons are disabled.
    checkShift(false);
    // The stored values are shown even if checkShift refused them, so that the user can correct
    // them.
    atualizaTela();
}

// Checks the times in the members and returns false, after a message, if a shift cannot be used.
// It also resets and disables the buttons of a shift 2 that is off, so it is more than a test.
bool Entrega::checkShift(bool avisarDesligado)
{
    // The end must come later on the same day: 18:00 to 02:00 is refused, and so are equal times.
    if (!(startTurno1 < endTurno1)) {
        Utility::critical(this, QStringLiteral("Turno 1"), QStringLiteral("Erro na definição de Turno 1"));
        return false;
    }
    const bool turno2 = startTurno2 != endTurno2;
    // Shift 2 must not begin before shift 1 ends nor end before it begins. After a shift 1 until
    // 15:00, a start at 14:00 is refused and one at 15:00 accepted.
    if (turno2 && (startTurno2 < endTurno1 || endTurno2 < startTurno2)) {
        Utility::critical(this, QStringLiteral("Turno 2"), QStringLiteral("Erro na definição de Turno 2"));
        return false;
    }
    if (!turno2) {
        for (QRadioButton *normal : {ui->radioButton_segNormal_2, ui->radioButton_terNormal_2, ui->radioButton_quaNormal_2,
                                     ui->radioButton_quiNormal_2, ui->radioButton_sexNormal_2,
                                     ui->radioButton_sabNormal_2, ui->radioButton_domNormal_2})
            normal->setChecked(true);
        enTurno2(false);
        if (avisarDesligado)
            Utility::information(this, QStringLiteral("Turno 2"), QStringLiteral("Turno 2 desabilitado!"));
    }
    return true;
}

// Changes only whether the buttons can be clicked, not which one of each pair is marked.
void Entrega::enTurno2(bool ligado)
{
    for (QRadioButton *b : {ui->radioButton_segNormal_2, ui->radioButton_segRed_2, ui->radioButton_terNormal_2,
                            ui->radioButton_terRed_2, ui->radioButton_quaNormal_2, ui->radioButton_quaRed_2,
                            ui->radioButton_quiNormal_2, ui->radioButton_quiRed_2, ui->radioButton_sexNormal_2,
                            ui->radioButton_sexRed_2, ui->radioButton_sabNormal_2, ui->radioButton_sabRed_2,
                            ui->radioButton_domNormal_2, ui->radioButton_domRed_2})
        b->setEnabled(ligado);
}

// Brings the widgets in line with the loaded setting: times first, then the shift-2 buttons, then
// the marks.
void Entrega::atualizaTela()
{
    // Each edit signals the time it receives, which keeps the members and
    // the shift-2 buttons in step.
    const QTime inicio1 = startTurno1, fim1 = endTurno1, inicio2 = startTurno2, fim2 = endTurno2;
    ui->timeEdit_startTurno1->setTime(inicio1);
    ui->timeEdit_endTurno1->setTime(fim1);
    ui->timeEdit_startTurno2->setTime(inicio2);
    ui->timeEdit_endTurno2->setTime(fim2);
    // An edit that already shows its time does not signal.
    enTurno2(startTurno2 != endTurno2);

    // Normal and reduced button of each position of config tag 46.
    QRadioButton *const pares[kModos][2] = {
        {ui->radioButton_segNormal, ui->radioButton_segRed}, {ui->radioButton_segNormal_2, ui->radioButton_segRed_2},
        {ui->radioButton_terNormal, ui->radioButton_terRed}, {ui->radioButton_terNormal_2, ui->radioButton_terRed_2},
        {ui->radioButton_quaNormal, ui->radioButton_quaRed}, {ui->radioButton_quaNormal_2, ui->radioButton_quaRed_2},
        {ui->radioButton_quiNormal, ui->radioButton_quiRed}, {ui->radioButton_quiNormal_2, ui->radioButton_quiRed_2},
        {ui->radioButton_sexNormal, ui->radioButton_sexRed}, {ui->radioButton_sexNormal_2, ui->radioButton_sexRed_2},
        {ui->radioButton_sabNormal, ui->radioButton_sabRed}, {ui->radioButton_sabNormal_2, ui->radioButton_sabRed_2},
        {ui->radioButton_domNormal, ui->radioButton_domRed}, {ui->radioButton_domNormal_2, ui->radioButton_domRed_2}};
    // Only a mode that reads as 1 marks the normal button. "2" marks the reduced one, and so does
    // text that is no number, since toInt then gives 0.
    for (int i = 0; i < kModos; ++i)
        pares[i][dayShift.value(i).toInt() == 1 ? 0 : 1]->setChecked(true);
}

void Entrega::on_timeEdit_startTurno1_userTimeChanged(const QTime &time)
{
    // Only stored; checkShift judges the order of the times on saving, so the user may pass
    // through invalid times while editing.
    startTurno1 = time;
}

void Entrega::on_timeEdit_endTurno1_userTimeChanged(const QTime &time)
{
    endTurno1 = time;
}

void Entrega::on_timeEdit_startTurno2_userTimeChanged(const QTime &time)
{
    startTurno2 = time;
    // Setting both times equal switches shift 2 off at once, and a difference switches it on
    // again.
    enTurno2(startTurno2 != endTurno2);
}

void Entrega::on_timeEdit_endTurno2_userTimeChanged(const QTime &time)
{
    endTurno2 = time;
    enTurno2(startTurno2 != endTurno2);
}

// A click sets the mode of its pair; buttons set from code change nothing.
void Entrega::on_radioButton_segNormal_clicked() { modoSeg = QStringLiteral("1"); }
// These texts go into the stored list as they are, where "2" stands for the reduced fee.
void Entrega::on_radioButton_segRed_clicked() { modoSeg = QStringLiteral("2"); }
// The suffix _2 marks the day's second shift, both in the button and in the member.
void Entrega::on_radioButton_segNormal_2_clicked() { modoSeg2 = QStringLiteral("1"); }
void Entrega::on_radioButton_segRed_2_clicked() { modoSeg2 = QStringLiteral("2"); }
void Entrega::on_radioButton_terNormal_clicked() { modoTer = QStringLiteral("1"); }
void Entrega::on_radioButton_terRed_clicked() { modoTer = QStringLiteral("2"); }
void Entrega::on_radioButton_terNormal_2_clicked() { modoTer2 = QStringLiteral("1"); }
void Entrega::on_radioButton_terRed_2_clicked() { modoTer2 = QStringLiteral("2"); }
void Entrega::on_radioButton_quaNormal_clicked() { modoQua = QStringLiteral("1"); }
void Entrega::on_radioButton_quaRed_clicked() { modoQua = QStringLiteral("2"); }
void Entrega::on_radioButton_quaNormal_2_clicked() { modoQua2 = QStringLiteral("1"); }
void Entrega::on_radioButton_quaRed_2_clicked() { modoQua2 = QStringLiteral("2"); }
void Entrega::on_radioButton_quiNormal_clicked() { modoQui = QStringLiteral("1"); }
void Entrega::on_radioButton_quiRed_clicked() { modoQui = QStringLiteral("2"); }
void Entrega::on_radioButton_quiNormal_2_clicked() { modoQui2 = QStringLiteral("1"); }
void Entrega::on_radioButton_quiRed_2_clicked() { modoQui2 = QStringLiteral("2"); }
void Entrega::on_radioButton_sexNormal_clicked() { modoSex = QStringLiteral("1"); }
void Entrega::on_radioButton_sexRed_clicked() { modoSex = QStringLiteral("2"); }
void Entrega::on_radioButton_sexNormal_2_clicked() { modoSex2 = QStringLiteral("1"); }
void Entrega::on_radioButton_sexRed_2_clicked() { modoSex2 = QStringLiteral("2"); }
void Entrega::on_radioButton_sabNormal_clicked() { modoSab = QStringLiteral("1"); }
void Entrega::on_radioButton_sabRed_clicked() { modoSab = QStringLiteral("2"); }
void Entrega::on_radioButton_sabNormal_2_clicked() { modoSab2 = QStringLiteral("1"); }
void Entrega::on_radioButton_sabRed_2_clicked() { modoSab2 = QStringLiteral("2"); }
// Sunday closes the list, at positions 12 and 13.
void Entrega::on_radioButton_domNormal_clicked() { modoDom = QStringLiteral("1"); }
void Entrega::on_radioButton_domRed_clicked() { modoDom = QStringLiteral("2"); }
void Entrega::on_radioButton_domNormal_2_clicked() { modoDom2 = QStringLiteral("1"); }
void Entrega::on_radioButton_domRed_2_clicked() { modoDom2 = QStringLiteral("2"); }

// Checks the shifts, builds both texts from the members and stores them as a pair. The cached
// lists follow only after the commit.
void Entrega::on_pushButton_salvar_clicked()
{
    if (!checkShift())
        return;
    const QString formato = QStringLiteral("hh:mm");
    // For example "08:00-12:00-13:00-18:00". The dash can divide the times because "hh:mm" already
    // uses the colon; seconds are dropped.
    const QString horas = QStringLiteral("%1-%2-%3-%4")
                              .arg(startTurno1.toString(formato), endTurno1.toString(formato),
                                   startTurno2.toString(formato), endTurno2.toString(formato));
    QStringList modos;
    for (int i = 0; i < kModos; ++i)
        modos << *modo(i);
    const QString dias = modos.join(QLatin1Char(':'));

    // Times and modes belong together: half a setting would mark the wrong
    // hours as reduced.
    bool ok = false;
    {
        // The chain stops at the first step that fails, so commit runs only after both writes
        // worked. The block ends the transaction object's life before a message box can wait for
        // the user.
        Transaction transaction;
        ok = transaction.ok() && QueryUtility::GravarConfig(ConfigTag::TaxaReduzidaHoras, horas)
            && QueryUtility::GravarConfig(ConfigTag::TaxaReduzidaDias, dias) && transaction.commit();
    }
    if (!ok) {
        qWarning() << "Turnos: gravação recusada" << horas << dias;
        Utility::critical(this, QStringLiteral("Turnos"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    // atualizaTela marks the buttons from dayShift, so the lists must match what was just stored;
    // after a failed write they keep the former setting.
    timeShift = horas.split(QLatin1Char('-'));
    dayShift = modos;
    qDebug().noquote() << "Turnos" << horas << dias << "taxaReduzida" << Utility::taxaReduzida();
}
