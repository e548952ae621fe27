// The free-delivery tab of the promotions dialog: one window for the whole
// shop, kept in config tags 51 (minimum item total), 52 and 53 (start and
// end: their dates bound the days, their times the hours of each day) and 54
// (weekday mask). Every control writes its own tag the moment it changes; the
// sales screen reads the four when it opens.
#include "ui_promocao.h"

#include "app/clock.h"
#include "app/configtags.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "catalogue/promocao.h"
#include "common/formatters.h"
#include "widgets/calendario.h"
#include "widgets/inputkeypad.h"

#include <QDebug>

namespace {
const QString kFormatoTag = QStringLiteral("dd/MM/yyyy hh:mm");

// A stored moment, or the fallback when the tag is empty or not a moment.
QDateTime lerMomento(const QString &valor, const QDateTime &fallback)
{
    if (valor.isEmpty())
        return fallback;
    const QDateTime lido = QDateTime::fromString(valor, kFormatoTag);
    return lido.isValid() ? lido : fallback;
}
} // namespace

void Promocao::gravarEntregaGratis(int campo)
{
    bool ok = true;
    switch (campo) {
    case 0:
        ok = QueryUtility::GravarConfig(ConfigTag::FreteGratisMinimo, minEntrGratis.toPlain());
        break;
    case 1:
        ok = QueryUtility::GravarConfig(ConfigTag::FreteGratisInicio, entrGratisIni.toString(kFormatoTag));
        break;
    case 2:
        ok = QueryUtility::GravarConfig(ConfigTag::FreteGratisFim, entrGratisFim.toString(kFormatoTag));
        break;
    case 3:
        ok = QueryUtility::GravarConfig(ConfigTag::FreteGratisDias, QString::number(semanaEntrGratis));
        break;
    default:
        return;
    }
    if (ok)
        return;
    qWarning() << "gravarEntregaGratis: tag não gravada" << campo;
    // Loading writes several tags in a row; one box says they were refused.
    if (carregando) {
        if (falhaCarga)
            return;
        falhaCarga = true;
    }
    Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro na gravação de dados!"));
}

void Promocao::carregarEntregaGratis()
{
    // The page stores its fields as they are shown: shown on the defaults of
    // a failed read, they would be stored over the shop's promotion.
    QHash<int, QString> valores;
    for (int tag : {ConfigTag::FreteGratisInicio, ConfigTag::FreteGratisFim, ConfigTag::FreteGratisMinimo,
                    ConfigTag::FreteGratisDias}) {
        const QueryUtility::ConfigLida lida = QueryUtility::LerConfigLida(tag);
        if (!lida.lida) {
            qWarning() << "carregarEntregaGratis: promoção não lida" << tag;
            ui->tab_2->setEnabled(false);
            Utility::critical(this, QStringLiteral("Entrega Grátis"),
                              QStringLiteral("Não foi possível ler a promoção de entrega grátis: ela não pode ser "
                                             "alterada agora.\nFeche a tela e abra-a de novo."));
            return;
        }
        valores.insert(tag, lida.valor);
    }
    carregando = true;
    falhaCarga = false;
    const QDate hoje = Clock::today();
    entrGratisIni = lerMomento(valores.value(ConfigTag::FreteGratisInicio), QDateTime(hoje, QTime(0, 0)));
    entrGratisFim = lerMomento(valores.value(ConfigTag::FreteGratisFim), QDateTime(hoje, QTime(23, 59, 59)));
    // These run the boxes' own handlers, which store the values just read.
    ui->timeEdit_entrIni->setTime(entrGratisIni.time());
    ui->timeEdit_entrFim->setTime(entrGratisFim.time());

    const QString minimo = valores.value(ConfigTag::FreteGratisMinimo);
    if (!minimo.isEmpty())
        minEntrGratis = Money::fromPlain(minimo).value_or(minEntrGratis);
    const QString dias = valores.value(ConfigTag::FreteGratisDias);
    if (!dias.isEmpty()) {
        semanaEntrGratis = dias.toInt();
        const QList<QCheckBox *> boxes{ui->checkBox_entrGrseg, ui->checkBox_entrGrter, ui->checkBox_entrGrqua,
                                       ui->checkBox_entrGrqui, ui->checkBox_entrGrsex, ui->checkBox_entrGrsab,
                                       ui->checkBox_entrGrdom};
        marcarDias(boxes, semanaEntrGratis);
    }
    ui->pushButton_entrGratisIni->setText(QStringLiteral("Data Inicial: ")
                                          + entrGratisIni.date().toString(QStringLiteral("dd/MM/yyyy")));
    ui->pushButton_entrGratisFim->setText(QStringLiteral("Data Final: ")
                                          + entrGratisFim.date().toString(QStringLiteral("dd/MM/yyyy")));
    ui->pushButton_valEntrGratis->setText(minEntrGratis.toReais());
    carregando = false;
}

void Promocao::on_pushButton_entrGratisIni_clicked()
{
    Calendario calendario;
    calendario.SetValues(entrGratisIni.toSecsSinceEpoch());
    calendario.setModal(true);
    calendario.exec();
    // A start after the end is stored as chosen: the window then never holds
    // until the days are put right.
    entrGratisIni = QDateTime(calendario.LerQDate(), ui->timeEdit_entrIni->time());
    qDebug() << "inicio" << entrGratisIni.toString(QStringLiteral("dd/MM/yy hh:mm"));
    ui->pushButton_entrGratisIni->setText(QStringLiteral("Data Inicial: ")
                                          + entrGratisIni.date().toString(QStringLiteral("dd/MM/yyyy")));
    gravarEntregaGratis(1);
}

void Promocao::on_pushButton_entrGratisFim_clicked()
{
    Calendario calendario;
    calendario.SetValues(entrGratisFim.toSecsSinceEpoch());
    calendario.setModal(true);
    calendario.exec();
    entrGratisFim = QDateTime(calendario.LerQDate(), ui->timeEdit_entrFim->time());
    if (entrGratisFim < entrGratisIni) {
        entrGratisFim = QDateTime(entrGratisIni.date(), QTime(23, 59, 59));
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Data Inválida!"));
    }
    qDebug() << "final" << entrGratisFim.toString(QStringLiteral("dd/MM/yy hh:mm"));
    ui->pushButton_entrGratisFim->setText(QStringLiteral("Data Final: ")
                                          + entrGratisFim.date().toString(QStringLiteral("dd/MM/yyyy")));
    gravarEntregaGratis(2);
}

// The time boxes compare times of day only: the daily window cannot end
// before it starts. A refused time stays in its box and is not stored.
void Promocao::on_timeEdit_entrIni_userTimeChanged(const QTime &time)
{
    if (time > entrGratisFim.time())
        return;
    entrGratisIni.setTime(time);
    gravarEntregaGratis(1);
}

void Promocao::on_timeEdit_entrFim_userTimeChanged(const QTime &time)
{
    if (time < entrGratisIni.time())
        return;
    entrGratisFim.setTime(time);
    gravarEntregaGratis(2);
}

void Promocao::on_pushButton_valEntrGratis_clicked()
{
    (void)Utility::inputKeypad(&minEntrGratis, this);
    ui->pushButton_valEntrGratis->setText(minEntrGratis.toReais());
    gravarEntregaGratis(0);
}

void Promocao::diaEntregaGratis(int bit, int state)
{
    semanaEntrGratis = Utility::setBit(state, bit, semanaEntrGratis);
    gravarEntregaGratis(3);
}

void Promocao::on_checkBox_entrGrseg_stateChanged(int state)
{
    diaEntregaGratis(1, state);
}

void Promocao::on_checkBox_entrGrter_stateChanged(int state)
{
    diaEntregaGratis(2, state);
}

void Promocao::on_checkBox_entrGrqua_stateChanged(int state)
{
    diaEntregaGratis(4, state);
}

void Promocao::on_checkBox_entrGrqui_stateChanged(int state)
{
    diaEntregaGratis(8, state);
}

void Promocao::on_checkBox_entrGrsex_stateChanged(int state)
{
    diaEntregaGratis(16, state);
}

void Promocao::on_checkBox_entrGrsab_stateChanged(int state)
{
    diaEntregaGratis(32, state);
}

void Promocao::on_checkBox_entrGrdom_stateChanged(int state)
{
    diaEntregaGratis(64, state);
}
