// Distances in the customer dialog: measuring a street or a stored address
// through the online-ordering service, turning typed coordinates into an
// address, typing a distance by hand, and the directions map.
#include "ui_cliente.h"

#include "app/installsettings.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "customers/cliente.h"
#include "online/distancia.h"
#include "widgets/lerstring.h"
#include "widgets/screenhelpers.h"

#include <QDebug>
#include <QDesktopServices>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
// Only the space character goes, inside the text as well: "-23.5, -46.6" becomes "-23.5,-46.6".
QString semBrancos(QString text)
{
    text.remove(QLatin1Char(' '));
    return text;
}

QString mapsHost()
{
    const QString host =
        InstallSettings::value(QStringLiteral("maps/host"), QStringLiteral("www.google.com")).toString().trimmed();
    return host.isEmpty() ? QStringLiteral("www.google.com") : host;
}

// Street and neighbourhood of one part of the answer's address.
void ruaBairro(const QString &parte, QString *rua, QString *bairro)
{
    // Without a hyphen the whole part is the street. "Rua A - Centro" gives "Rua A" and "Centro";
    // a third piece would be ignored.
    if (!parte.contains(QLatin1Char('-'))) {
        *rua = parte.trimmed();
        bairro->clear();
        return;
    }
    const QStringList pedacos = parte.split(QLatin1Char('-'));
    *rua = pedacos.value(0).trimmed();
    *bairro = pedacos.value(1).trimmed();
}

// City and state ("São Paulo - SP"); false when the part is not of that shape.
bool cidadeEstado(const QString &parte, QString *cidade, QString *estado)
{
    const QStringList pedacos = parte.split(QLatin1Char('-'));
    // Exactly two pieces count as city and state. Otherwise the whole text lands in estado and
    // cidade is emptied, and the false result lets the caller read the part differently.
    if (pedacos.size() == 2) {
        *cidade = pedacos.at(0).trimmed();
        *estado = pedacos.at(1).trimmed();
        return true;
    }
    cidade->clear();
    *estado = parte.trimmed();
    return false;
}
} // namespace

// Pads on the right up to eight characters and cuts nothing: "01310" becomes "01310000", and an
// empty postcode becomes "00000000".
QString Cliente::formatCep(QString cep)
{
    cep = cep.trimmed();
    while (cep.size() < 8)
        cep += QLatin1Char('0');
    return cep;
}

// The store's coordinates win over its written address. tirarBrancos touches the coordinates only;
// the address keeps its spaces.
QString Cliente::origem(bool tirarBrancos) const
{
    QString coord = lojaTexto(LojaCoord).trimmed();
    if (tirarBrancos)
        coord = semBrancos(coord);
    if (!coord.isEmpty())
        return coord;
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(lojaTexto(LojaEndereco), lojaTexto(LojaNumero), lojaTexto(LojaBairro), lojaTexto(LojaCidade),
             lojaTexto(LojaEstado));
}

// label_warning is shared with the street search, so switching the notice off also wipes a search
// hint shown there.
void Cliente::avisoConsulta(bool ligado)
{
    if (ligado) {
        ui->label_warning->setStyleSheet(QStringLiteral("QLabel{ background-color: yellow }"));
        ui->label_warning->setText(QStringLiteral("Consultando distância na internet..."));
    } else {
        ui->label_warning->setStyleSheet(QStringLiteral("QLabel{ background-color: transparent }"));
        ui->label_warning->clear();
    }
}

double Cliente::medeRua(const QString &tipo, const QString &nome, const QString &cep, int logNu)
{
    avisoConsulta(true);
    const QString destino = QStringLiteral("%1 %2 %3 %4").arg((tipo + QLatin1Char(' ') + nome), cidade, ufe, cep);
    // The poll can run while the request waits; consultando is true for just that stretch and is
    // back to false before a message opens.
    consultando = true;
    const QJsonDocument resposta = Utility::lerDistancia(chaveMapas, origem(false), destino);
    consultando = false;
    if (!Utility::errorMsg(resposta).isEmpty()) {
        qWarning() << "lerDistancia:" << Utility::errorMsg(resposta);
        Utility::critical(this, QStringLiteral("Google Maps"), QStringLiteral("Erro na leitura de Google Maps"));
    }
    // An error does not end the method: both members take this answer's distance, so they do not
    // keep the one of the street before.
    const double distancia = Utility::distanciaGoogleMaps(resposta);
    distanciaLoja = distancia;
    kmNovo = distancia;
    // Only a distance measured is the street's: a failed lookup leaves what
    // the street had (a street never measured keeps no km at all).
    if (distancia > 0 && !QueryUtility::atualizaEntregaRua(logNu, distancia))
        Utility::critical(this, QStringLiteral("Google Maps"), QStringLiteral("Erro na gravação de dados"));
    avisoConsulta(false);
    return distancia;
}

// A stored km of 0 or more is returned without a request; a negative one means not measured.
// Unlike medeRua this sets no distance member: the caller SelecionaEndereco decides what to do
// with the result.
double Cliente::medeEndereco(int idEnd, double kmEndereco, const QString &coord)
{
    if (kmEndereco >= 0)
        return kmEndereco;
    // Without coordinates there is nothing to ask: the street list that
    // follows gives the fee.
    if (coord.isEmpty())
        return kmEndereco;
    avisoConsulta(true);
    consultando = true;
    const QJsonDocument resposta = Utility::lerDistancia(chaveMapas, origem(false), coord);
    consultando = false;
    avisoConsulta(false);
    if (!Utility::errorMsg(resposta).isEmpty()) {
        qWarning() << "lerDistancia:" << Utility::errorMsg(resposta);
        Utility::critical(this, QStringLiteral("Google Maps"), QStringLiteral("Erro na leitura de Google Maps"));
        return kmEndereco;
    }
    const double distancia = Utility::distanciaGoogleMaps(resposta);
    if (distancia > 0 && !QueryUtility::updateDistancia(idEnd, distancia))
        Utility::critical(this, QStringLiteral("Google Maps"), QStringLiteral("Erro na gravação de dados"));
    return distancia;
}

// True means the form was filled from the answer. distanciaLoja, kmNovo and the base fee change
// even when the result is false.
bool Cliente::buscaGoogleMaps(QString destino)
{
    QJsonDocument resposta;
    if (!destino.isEmpty()) {
        consultando = true;
        resposta = Utility::lerDistancia(chaveMapas, origem(true), destino);
        consultando = false;
    }
    if (!Utility::errorMsg(resposta).isEmpty()) {
        qWarning() << "lerDistancia:" << Utility::errorMsg(resposta);
        Utility::critical(this, QStringLiteral("Google Maps"), QStringLiteral("Erro na leitura de Google Maps"));
    }
    distanciaLoja = Utility::distanciaGoogleMaps(resposta);
    kmNovo = distanciaLoja;
    setTaxaBase(taxaPorDistancia(distanciaLoja));
    const QString texto = Utility::destinoDistanceMatrix(resposta);
    if (texto == QLatin1String("NOK") || distanciaLoja < 0)
        return false;

    QStringList partes = texto.split(QLatin1Char(','));
    for (QString &p : partes)
        p = p.trimmed();
    QString rua, bairro, cidadeEnd, estado, cep;
    // The parts are counted from 1: street, house number and neighbourhood,
    // city and state, postcode, country.
    auto parte = [&partes](int n) { return partes.value(n - 1); };
    // The number of comma-separated parts tells the layout. Five: "Rua A, 10 - Centro, São Paulo -
    // SP, 01310-100, Brasil" gives street "Rua A", neighbourhood "Centro", city "São Paulo", state
    // "SP" and postcode "01310100".
    switch (partes.size()) {
    case 5: {
        rua = parte(1);
        const QStringList pedacos = parte(2).split(QLatin1Char('-'));
        // The house number before the "-" is not used.
        bairro = pedacos.size() == 2 ? pedacos.at(1).trimmed() : parte(2);
        cidadeEstado(parte(3), &cidadeEnd, &estado);
        cep = parte(4);
        cep.remove(QLatin1Char('-'));
        break;
    }
    case 4:
        ruaBairro(parte(1), &rua, &bairro);
        cidadeEstado(parte(2), &cidadeEnd, &estado);
        cep = parte(3);
        cep.remove(QLatin1Char('-'));
        break;
    case 3:
        ruaBairro(parte(1), &rua, &bairro);
        // In "Campinas, São Paulo, Brasil" the second part has no hyphen, so the first part is
        // taken as the city and the state stays empty; "Campinas" also remains in the street
        // field.
        if (!cidadeEstado(parte(2), &cidadeEnd, &estado)) {
            cidadeEnd = parte(1);
            estado.clear();
        }
        break;
    // Any other count leaves all five texts empty: the form is blanked, the postcode reads
    // "00000000" and the result is still true.
    default:
        break;
    }
    // A state written out in full is no state code; the form keeps none.
    if (estado.size() > 2)
        estado.clear();
    ui->lineEdit_rua->setText(rua);
    ui->lineEdit_bairro->setText(bairro);
    ui->label_cidade->setText(cidadeEnd);
    ui->label_estado->setText(estado.isEmpty() ? QStringLiteral("[Estado]") : estado);
    ui->label_cep->setText(formatCep(cep));
    return true;
}

void Cliente::on_pushButton_coord_clicked()
{
    // Has to come first, as it clears coordCliente, which is set further down.
    LimparEndereco();
    LerString pergunta;
    pergunta.SetValues(QStringLiteral("Coordenadas do endereço"), QString(),
                       QStringLiteral("Digite o endereço ou cole as coordenadas aqui"));
    pergunta.setModal(true);
    pergunta.exec();
    const QString digitado = pergunta.LerStr().trimmed();
    coordCliente = semBrancos(digitado);
    if (!buscaGoogleMaps(coordCliente)) {
        // The text as typed goes to the street field, where the next street search picks it up.
        ui->lineEdit_rua->setText(digitado);
        Utility::critical(this, QStringLiteral("GoogleMaps"), QStringLiteral("GoogleMaps não encontrou endereço"));
    }
}

void Cliente::on_pushButton_km_clicked()
{
    if (!Utility::allowedUser({1, 2}, conn, this))
        return;
    const QString texto = Utility::tecladoTexto(distanciaEndereco);
    if (texto.isEmpty())
        return;
    distanciaEndereco = texto;
    // The typed km only changes members, fee and button here; nothing is written to the database.
    // toFloat expects a decimal point and gives 0 for text it cannot read.
    kmNovo = texto.toFloat();
    distanciaLoja = kmNovo;
    setTaxaBase(taxaPorDistancia(kmNovo));
    mostraTaxa();
    ui->pushButton_km->setText(texto + QStringLiteral(" Km"));
}

bool Cliente::updateKm(int logNu, const QString &kmTexto)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update entrega_ruas set valor=:km where log_nu_sequencial=:lognu"));
    query.bindValue(QStringLiteral(":km"), double(kmTexto.toFloat()));
    query.bindValue(QStringLiteral(":lognu"), logNu);
    if (!QueryUtility::exec(query)) {
        qWarning() << "updateKm" << query.lastError().text();
        return false;
    }
    return true;
}

// The row is not used: the click that comes before a double click has already put the street in
// log_nu through SelLinhaEndereco.
void Cliente::on_tableView_enderecos_doubleClicked(const QModelIndex &)
{
    if (chaveMapas.isEmpty())
        return;
    if (!Utility::allowedUser({1, 2}, conn, this))
        return;
    const QString texto = Utility::tecladoTexto(distanciaRua);
    if (texto.isEmpty())
        return;
    if (!updateKm(log_nu, texto)) {
        Utility::critical(this, QStringLiteral("Alterar Km"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    // Forgetting the last searched texts makes the next tick read the list again, now with the new
    // km.
    nomerua.clear();
    nomebairro.clear();
}

QUrl Cliente::linkMapa() const
{
    const QString de = origem(false);
    const QString para = !coordCliente.isEmpty()
        ? coordCliente
        : QStringLiteral("%1 %2 %3 %4 %5 %6")
              .arg(ui->lineEdit_rua->text(), ui->lineEdit_numero->text(), ui->lineEdit_bairro->text(),
                   ui->label_cidade->text(), ui->label_estado->text(), ui->label_cep->text());
    // Typed text ends up in the path: each end is one encoded segment, and
    // scheme and host stay fixed.
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(mapsHost());
    // A slash in an address becomes %2F and so cannot split a segment. Both ends are filled by one
    // arg() call: with two calls the "%2" in an encoded comma, "%2C", of the first end would be
    // taken for the second marker. StrictMode keeps the escapes as they are, where the default
    // mode would turn % into %25.
    url.setPath(QStringLiteral("/maps/dir/%1/%2")
                    .arg(QString::fromLatin1(QUrl::toPercentEncoding(de)),
                         QString::fromLatin1(QUrl::toPercentEncoding(para))),
                QUrl::StrictMode);
    return url;
}

void Cliente::on_pushButton_mapa_clicked()
{
    QDesktopServices::openUrl(linkMapa());
}
