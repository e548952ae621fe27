// Distance pricing: the price per km, the minimum fee and the reduction
// percentage, the km bands with fixed prices (tab "Distância"), and the
// distance lookup of the delivered streets (tab "Configuração").
#include "ui_entrega.h"

#include "app/configtags.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/simplecrypt.h"
#include "common/formatters.h"
#include "common/helpers.h"
#include "delivery/entrega.h"
#include "delivery/entregalistas.h"
#include "online/distancia.h"
#include "widgets/inputkeypad.h"
#include "widgets/screenhelpers.h"

#include <QDebug>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QVector>

namespace {
// Shown whenever a write fails here: settings, bands and measured distances alike.
const QString kErroGravacao = QStringLiteral("Erro na gravação de dados!");
// The shop record's columns (QueryUtility::LerLoja).
enum ColLoja { LojaEndereco = 1, LojaNumero = 2, LojaBairro = 3, LojaCidade = 4, LojaEstado = 5, LojaMapas = 11 };
// Columns of the delivered-street list used by the lookup.
enum ColRua { RuaNome = 1, RuaBairro = 2, RuaCidade = 3, RuaKm = 4, RuaChave = 6, RuaUf = 8, RuaTipo = 9,
              // The numbers follow the select of leentregaruas, which fills modelruas. Positions 5
              // (active flag) and 7 (reduced fee) are left out because the lookup does not use
              // them; a column put into the middle of that select shifts these values too.
              RuaLogradouro = 10 };
// Limits the names in the closing message: with 13 streets left over it lists 10 and then "... e
// mais 3.".
constexpr int kNomesNoAviso = 10;

} // namespace

// ---- price per km, minimum, reduction -------------------------------------------------------

QString Entrega::taxasKmNaoLidas()
{
    return QStringLiteral("Não foi possível ler o preço por km, o mínimo e a redução da taxa: nada foi alterado. "
                          "Tente de novo.");
}

// Loads the three settings once and answers from the members afterwards. Each handler that edits
// one of them calls this first and gives up on false, so an unread value is neither edited nor
// written back.
bool Entrega::lerTaxasKm()
{
    if (taxasKmLidas)
        return true;
    // The reads go into locals and reach the members only when all three worked. One failure
    // leaves the members and taxasKmLidas as they were, and the next click tries again.
    bool lidos[3] = {};
    const QString preco = Utility::lerConfigString(ConfigTag::PrecoKm, &lidos[0]);
    const QString minimo = Utility::lerConfigString(ConfigTag::TaxaKmMinima, &lidos[1]);
    const int reducao = Utility::lerConfigInt(ConfigTag::ReducaoKm, &lidos[2]);
    if (!lidos[0] || !lidos[1] || !lidos[2])
        return false;
    // Read from the stored text, in its plain machine form: a float keeps
    // only seven digits. A setting the shop never made is 0.
    precoPorKm = Money::fromPlain(preco).value_or(Money());
    taxaMinimaKm = Money::fromPlain(minimo).value_or(Money());
    descontokm = reducao;
    taxasKmLidas = true;
    return true;
}

void Entrega::mostraCaptionsKm()
{
    // Zeros here would look like fees the shop chose, so an unread setting is named as such.
    if (!taxasKmLidas) {
        ui->pushButton_precokm->setText(QStringLiteral("Preço/Km não lido"));
        ui->pushButton_kmminimo->setText(QStringLiteral("Mínimo não lido"));
        ui->pushButton_redkm->setText(QStringLiteral("Redução não lida"));
        return;
    }
    ui->pushButton_precokm->setText(QStringLiteral("R$ %1/Km").arg(precoPorKm.toBr()));
    ui->pushButton_kmminimo->setText(QStringLiteral("R$ %1 (min)").arg(taxaMinimaKm.toBr()));
    ui->pushButton_redkm->setText(QStringLiteral("%1% (taxa red)").arg(descontokm));
}

// The keypad gets the member's address and changes it in place, so the caption is drawn again as
// soon as it closes. The value is stored with toPlain, the form lerTaxasKm reads back through
// fromPlain; toBr serves the captions only.
void Entrega::on_pushButton_precokm_clicked()
{
    // The keypad starts on the stored value and writes it again when left
    // unchanged: an unread value would be written over the shop's.
    if (!lerTaxasKm()) {
        Utility::critical(this, QStringLiteral("Preço/km"), taxasKmNaoLidas());
        return;
    }
    mostraCaptionsKm();
    // Written again also when unchanged, as the shop has always had it.
    Utility::inputKeypad(&precoPorKm, this);
    mostraCaptionsKm();
    if (!QueryUtility::GravarConfig(ConfigTag::PrecoKm, precoPorKm.toPlain()))
        Utility::critical(this, QStringLiteral("Preço/km"), kErroGravacao);
}

void Entrega::on_pushButton_kmminimo_clicked()
{
    if (!lerTaxasKm()) {
        Utility::critical(this, QStringLiteral("Mínimo"), taxasKmNaoLidas());
        return;
    }
    mostraCaptionsKm();
    Utility::inputKeypad(&taxaMinimaKm, this);
    mostraCaptionsKm();
    if (!QueryUtility::GravarConfig(ConfigTag::TaxaKmMinima, taxaMinimaKm.toPlain()))
        Utility::critical(this, QStringLiteral("Mínimo"), kErroGravacao);
}

void Entrega::on_pushButton_percred_clicked()
{
    if (!lerTaxasKm()) {
        Utility::critical(this, QStringLiteral("Desconto"), taxasKmNaoLidas());
        return;
    }
    mostraCaptionsKm();
    const float percentualAtual = descontokm;
    // This keypad returns its value instead of writing through a pointer, and the cast drops the
    // decimals: 12.9 is kept and stored as 12.
    descontokm = int(Utility::tecladoNum(percentualAtual));
    if (!QueryUtility::GravarConfig(ConfigTag::ReducaoKm, QString::number(descontokm)))
        Utility::critical(this, QStringLiteral("Desconto"), kErroGravacao);
    mostraCaptionsKm();
}

// ---- km bands ---------------------------------------------------------------------------

bool Entrega::gravaFaixakm(float distancia, const Money &preco)
{
    QSqlQuery query;
    // The insert names no idFaixakm; the key is left to the table and reaches the list with the
    // reload after saving.
    query.prepare(QStringLiteral("insert into faixakm (km,preco) values (:km,:preco)"));
    query.bindValue(QStringLiteral(":km"), double(distancia));
    query.bindValue(QStringLiteral(":preco"), preco.toSql());
    if (QueryUtility::exec(query))
        return true;
    qWarning() << "gravaFaixakm" << query.lastError().text();
    return false;
}

// True means that the statement ran; the number of rows it changed is not looked at.
bool Entrega::atualizaFaixakm(int id, float distancia, const Money &preco)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update faixakm set km=:km, preco=:preco where idFaixakm=:id"));
    query.bindValue(QStringLiteral(":km"), double(distancia));
    query.bindValue(QStringLiteral(":preco"), preco.toSql());
    query.bindValue(QStringLiteral(":id"), id);
    if (QueryUtility::exec(query))
        return true;
    qDebug() << "atualizaFaixakm" << query.lastError().text();
    return false;
}

bool Entrega::apagarFaixakm(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from faixakm where idFaixakm=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (QueryUtility::exec(query))
        return true;
    qWarning() << "apagarFaixakm" << query.lastError().text();
    return false;
}

// Shows what faixakm already holds. The callers read the table into it first, through
// QueryUtility::lerFaixakm.
void Entrega::mostraFaixas()
{
    EntregaListas::fetchAll(faixakm);
    ui->tableView_faixakm->setModel(faixakm);
    // The hidden id stays in the model, where on_tableView_faixakm_clicked takes it from column 0.
    ui->tableView_faixakm->hideColumn(0);
    ui->tableView_faixakm->resizeColumnsToContents();
}

void Entrega::on_pushButton_km_clicked()
{
    const float kmAnterior = faixaKm;
    double km = faixaKm;
    if (!Utility::inputKeypad(&km, this))
        return;
    faixaKm = float(km);
    // The negated comparison refuses NaN as well as zero and negatives. With 3.5 before and 0
    // typed, 3.5 comes back and the button shows "3.5 km".
    if (!(faixaKm > 0)) {
        faixaKm = kmAnterior;
        Utility::critical(this, QStringLiteral("Valor km"), QStringLiteral("Valor inválido!!!"));
    }
    // Only the caption is rounded: 3.46 shows as "3.5 km", while faixaKm keeps the finer value for
    // the save.
    ui->pushButton_km->setText(QStringLiteral("%1 km").arg(double(faixaKm), 0, 'f', 1));
}

void Entrega::on_pushButton_precokm_2_clicked()
{
    // The keypad edits precoFaixa itself, so the old price is set aside first and put back when
    // the new one is zero or negative.
    const Money anterior = precoFaixa;
    if (!Utility::inputKeypad(&precoFaixa, this))
        return;
    if (!precoFaixa.isPositive()) {
        precoFaixa = anterior;
        Utility::critical(this, QStringLiteral("Valor preço"), QStringLiteral("Valor inválido!!!"));
    }
    ui->pushButton_precokm_2->setText(precoFaixa.toReais());
}

void Entrega::on_tableView_faixakm_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The listed price is formatted text ("1,000.00"); the band is read back
    // as stored.
    const int id = faixakm->index(index.row(), 0).data().toInt();
    QSqlQuery query;
    query.prepare(QStringLiteral("select km, preco from faixakm where idFaixakm=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    // A band deleted in the meantime ends here like a failed query, and the form keeps what it
    // had.
    if (!QueryUtility::exec(query) || !query.next()) {
        qDebug() << "faixakm" << query.lastError().text();
        return;
    }
    // A nonzero id turns the next save into an update of this band, which the button announces
    // with "Ok" instead of "Nova".
    idFaixakm = id;
    faixaKm = query.value(0).toFloat();
    precoFaixa = Money::fromVariant(query.value(1));
    ui->pushButton_precokm_2->setText(precoFaixa.toReais());
    ui->pushButton_km->setText(QStringLiteral("%1 km").arg(double(faixaKm), 0, 'f', 1));
    ui->pushButton_faixakm->setText(QStringLiteral("Ok"));
}

void Entrega::on_pushButton_faixakm_clicked()
{
    // A cleared form holds 0 km, so nothing can be saved before a distance is entered or a listed
    // band is clicked.
    if (!(faixaKm > 0)) {
        Utility::critical(this, QStringLiteral("km"), QStringLiteral("Valor km vazio"));
        return;
    }
    const Money preco = precoFaixa;
    // Id 0 stands for a new band and inserts; with id 7 the row 7 gets the new distance and price.
    const bool ok = idFaixakm != 0 ? atualizaFaixakm(idFaixakm, faixaKm, preco) : gravaFaixakm(faixaKm, preco);
    // A failed write keeps the form and idFaixakm, so the same entry can be sent again without
    // retyping.
    if (!ok) {
        Utility::critical(this, QStringLiteral("Faixa de km"), kErroGravacao);
        return;
    }
    if (!QueryUtility::lerFaixakm(faixakm))
        Utility::critical(this, QStringLiteral("Faixa de km"), QStringLiteral("Erro na leitura das faixas de km!"));
    mostraFaixas();
    // This sets idFaixakm back to 0. After an update, the next band typed would otherwise
    // overwrite the one just saved.
    on_pushButton_limpar_2_clicked();
}

void Entrega::on_pushButton_limpar_2_clicked()
{
    idFaixakm = 0;
    faixaKm = 0;
    precoFaixa = Money();
    ui->pushButton_km->setText(QStringLiteral("km"));
    ui->pushButton_precokm_2->setText(QStringLiteral("R$"));
    ui->pushButton_faixakm->setText(QStringLiteral("Nova"));
}

void Entrega::on_pushButton_apagafaixakm_clicked()
{
    if (!Utility::confirm_btn(QStringLiteral("Apagar"), QStringLiteral("Confirma apagar faixa de km?"), this))
        return;
    // With no band chosen nothing is deleted; the form is still cleared and the list read again.
    if (idFaixakm != 0 && !apagarFaixakm(idFaixakm))
        Utility::critical(this, QStringLiteral("Faixa de km"), kErroGravacao);
    on_pushButton_limpar_2_clicked();
    if (!QueryUtility::lerFaixakm(faixakm))
        Utility::critical(this, QStringLiteral("Faixa de km"), QStringLiteral("Erro na leitura das faixas de km!"));
    mostraFaixas();
}

// ---- distance lookup ---------------------------------------------------------------------

void Entrega::on_pushButton_googlemaps_clicked()
{
    // user_tipo is a set of bits: a user with further roles passes as long as the Admin bit is
    // set.
    if ((user_tipo & Role::Admin) == 0) {
        Utility::critical(this, QStringLiteral("Calcular Distâncias"),
                          QStringLiteral("Somente um administrador pode calcular as distâncias."));
        return;
    }
    // The flag keeps a second run from starting while the first waits for an answer; both would
    // ask for the same streets.
    if (buscandoDistancias || !loja)
        return;
    auto dadoLoja = [this](int col) { return loja->rowCount() > 0 ? loja->index(0, col).data().toString() : QString(); };
    // Stored scrambled; revealed here, in memory only, for the requests.
    const QString chave = SimpleCrypt::revealStored(dadoLoja(LojaMapas)).trimmed();
    if (chave.isEmpty()) {
        Utility::critical(this, QStringLiteral("Endereço não Atendido"), QStringLiteral("API Google Maps vazia"));
        return;
    }
    const QString origem = QStringLiteral("%1 %2 %3 %4 %5")
                               .arg(dadoLoja(LojaEndereco), dadoLoja(LojaNumero), dadoLoja(LojaBairro),
                                    dadoLoja(LojaCidade), dadoLoja(LojaEstado));
    ui->label_origem->setText(origem);
    // In neighbourhood mode the click only shows the origin; everything below works on streets.
    if (modoBairro())
        return;

    // The list as it stands now: the search poll may reload it while a
    // request waits.
    struct Rua {
        QString destino;
        // Negative while unmeasured: InserirRuas creates each row with -1.
        float km;
        // The street's key (log_nu_sequencial), not the id of its delivery row; the distance is
        // saved under it.
        qint64 chave;
    };
    QVector<Rua> lista;
    for (int r = 0; r < modelruas->rowCount(); ++r) {
        auto c = [&](int col) { return modelruas->index(r, col).data(); };
        lista.append({QStringLiteral("%1 %2 %3 %4 %5")
                          .arg(c(RuaTipo).toString(), c(RuaLogradouro).toString(), c(RuaBairro).toString(),
                               c(RuaCidade).toString(), c(RuaUf).toString()),
                      c(RuaKm).toFloat(), c(RuaChave).toLongLong()});
    }

    buscandoDistancias = true;
    ui->pushButton_googlemaps->setEnabled(false);
    // Without this, a run started while the window is hidden would end before its first street.
    const bool visivel = isVisible();
    QStringList semDistancia;
    QString recusa;
    int falhasGravacao = 0;
    for (int i = 0; i < lista.size(); ++i) {
        // Closing the window ends the run: nobody is watching it.
        if (visivel && !isVisible())
            break;
        const Rua &rua = lista.at(i);
        // Only unmeasured streets cost a request; the others just move the counter. A run that was
        // broken off therefore goes on with the remaining streets at the next click.
        if (rua.km < 0) {
            const QJsonDocument resposta = Utility::lerDistancia(chave, origem, rua.destino);
            const float distancia = Utility::distanciaGoogleMaps(resposta);
            if (distancia > 0) {
                ui->label_km->setText(QStringLiteral("%1 km").arg(Utility::quantidadeBr(double(distancia))));
                if (!QueryUtility::atualizaEntregaRua(int(rua.chave), distancia))
                    ++falhasGravacao;
            } else {
                // No route: the street keeps -1 and is asked again next time.
                ui->label_km->setText(QStringLiteral("sem distância"));
                semDistancia << rua.destino;
                // Keeps the first refusal text that is not empty, so a reason that repeats for
                // many streets is told once.
                if (recusa.isEmpty())
                    recusa = Utility::errorMsg(resposta);
            }
        }
        ui->label_contador->setText(QStringLiteral("%1 de %2").arg(i + 1).arg(lista.size()));
        ui->label_kmrua->setText(rua.destino);
    }
    // Also reached after a break, so the button does not stay disabled.
    buscandoDistancias = false;
    ui->pushButton_googlemaps->setEnabled(true);

    ui->label_contador->setText(QStringLiteral("Atualização completa!"));
    ui->label_km->clear();
    ui->label_origem->clear();
    ui->label_kmrua->clear();
    // The models still hold the distances from before the run. They are read again before
    // MostraRuas, which takes its row counts from them.
    leentregaruas(procurarua, 1, modelruas);
    leentregaruas(procurarua, 0, modelruas_desl);
    mostraRuasCidade();
    MostraRuas();
    lerMediaRuas(mediaRuas);

    // Failed writes do not stop the loop; they are counted there and told once here.
    if (falhasGravacao > 0)
        Utility::critical(this, QStringLiteral("Calcular Distâncias"), kErroGravacao);
    if (!semDistancia.isEmpty()) {
        QStringList texto;
        texto << QStringLiteral("%1 rua(s) ficaram sem distância e serão consultadas de novo:").arg(semDistancia.size());
        texto << semDistancia.mid(0, kNomesNoAviso);
        if (semDistancia.size() > kNomesNoAviso)
            texto << QStringLiteral("... e mais %1.").arg(semDistancia.size() - kNomesNoAviso);
        if (!recusa.isEmpty())
            texto << QString() << QStringLiteral("O serviço de mapas recusou: %1").arg(recusa);
        Utility::information(this, QStringLiteral("Calcular Distâncias"), texto.join(QLatin1Char('\n')));
    }
}
