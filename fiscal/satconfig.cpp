// The SAT settings dialog as a whole: what its construction loads, this
// workstation's SAT row and switch, the shop's layout and mode, and the
// device tests.
#include "fiscal/satconfig.h"
#include "ui_satconfig.h"

#include "app/configtags.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/simplecrypt.h"
#include "fiscal/classificacaofiscal.h"
#include "fiscal/darumalibrary.h"
#include "fiscal/requisitoscupom.h"
#include "fiscal/satchamada.h"
#include "fiscal/satkit.h"
#include "fiscal/satlibrary.h"

#include <QDebug>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QStandardItemModel>

namespace {
const QString kTituloConfig = QStringLiteral("SAT Config");
const QString kTituloStatus = QStringLiteral("Consultar Status Operacional SAT");

QString texto(QSqlQueryModel *model, int coluna)
{
    return model->index(0, coluna).data().toString();
}
} // namespace

SatConfig::SatConfig(Login *conexao, QWidget *parent, Uso uso)
    : QDialog(parent), ui(new Ui::SatConfig), conn(conexao), tela(uso == Uso::Tela)
{
    // 1.
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());

    // 2. Reading the lists can take a moment on a big catalogue.
    QWidget *aviso = Utility::showNotice(this, QStringLiteral("Abrindo tela de SAT ...."),
                                         QStringLiteral("Lendo arquivos, por favor aguarde..."));

    // 3.
    ui->comboBox_descontoissqn->addItem(QStringLiteral("Ind. rateio de desconto"), QString());
    ui->comboBox_descontoissqn->addItem(QStringLiteral("Desconto será rateado entre itens ISSQN"), QStringLiteral("S"));
    ui->comboBox_descontoissqn->addItem(QStringLiteral("Desconto NÃO será rateado entre itens ISSQN"),
                                        QStringLiteral("N"));

    // 4.-6. The tab "Itens".
    preencherCombosItens();
    ModelSatItens = new QSqlQueryModel(this);
    sortSatItens = new QSortFilterProxyModel(this);
    sortSatItens->setSourceModel(ModelSatItens);
    sortSatItens->setDynamicSortFilter(true);
    ui->tableView->setModel(sortSatItens);
    ui->tableView->setSortingEnabled(true);
    connect(ui->tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SatConfig::mostrarSelecionados);
    AtualizarTela();
    ModelTipos = new QSqlQueryModel(this);
    ui->comboBox_filtrartipo->addItem(QStringLiteral("Mostrar tudo"), QString());
    if (QueryUtility::LerTipos(ModelTipos)) {
        for (int r = 0; r < ModelTipos->rowCount(); ++r) {
            const QString tipo = ModelTipos->index(r, 0).data().toString();
            ui->comboBox_filtrartipo->addItem(tipo, tipo);
        }
    }

    // 7. The tab "Modo de Pagamento".
    preencherPagamentos();

    // 8.
    const char *const regimes[] = {"Escolha seu regime de tributação", "Micro-Empresa Municipal", "Estimativa",
                                   "Sociedade de Profissinais", "Cooperativa", "MicroEmpresário Individual (MEI)"};
    for (int i = 0; i < 6; ++i)
        ui->comboBox_regespissqn->addItem(QString::fromUtf8(regimes[i]), i);

    // The shop's tax regime, which decides the ICMS group of an item
    // classified with both a CST and a CSOSN.
    const char *const crts[] = {"Escolha o regime tributário", "1-Simples Nacional",
                                "2-Simples Nacional, excesso de sublimite de receita bruta", "3-Regime Normal"};
    for (int i = 0; i < 4; ++i)
        ui->comboBox_crt->addItem(QString::fromUtf8(crts[i]), i);
    // Only shown: a regime that could not be read shows "Escolha" and is
    // written only when the operator chooses one.
    const std::optional<int> crt = ClassificacaoFiscal::regimeTributario();
    if (!crt)
        qWarning() << "SatConfig: regime tributário não lido";
    ui->comboBox_crt->setCurrentIndex(ui->comboBox_crt->findData(crt.value_or(0)));

    // 9.-14. This workstation's row.
    ModelSatConfig = new QSqlQueryModel(this);
    lerConfigSat();
    ui->lineEdit_cnpjswhouse->setText(texto(ModelSatConfig, 3));
    // Stored scrambled; shown only in the masked field.
    ui->lineEdit_codativacao->setText(SimpleCrypt::revealStored(texto(ModelSatConfig, 5)));
    if (uso == Uso::Tela)
        SatLigado(ModelSatConfig->index(0, 6).data().toInt());
    if (ModelSatConfig->rowCount() > 0) {
        ui->comboBox_descontoissqn->setCurrentIndex(ui->comboBox_descontoissqn->findData(
            texto(ModelSatConfig, 2), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
        ui->comboBox_regespissqn->setCurrentIndex(
            ui->comboBox_regespissqn->findData(ModelSatConfig->index(0, 1).data().toInt()));
    }
    ui->textEdit_signac->setPlainText(texto(ModelSatConfig, 4));

    // 15.
    ibpt = new QSqlQueryModel(this);
    modelcsv = new QStandardItemModel(this);

    // 16. Coupon folders and the accountant.
    ui->lineEdit_cupomdir->setText(dir_cupom);
    ui->lineEdit_cupomdir->setEnabled(false);
    QueryUtility::LerConfig(ConfigTag::DirContador, &dir_enviocupom);
    ui->label_enviocupomdir->setText(dir_enviocupom);
    QueryUtility::LerConfig(ConfigTag::EmailContador, &emailContador);
    ui->lineEdit_email->setText(emailContador);
    ui->label_dircupom->setText(dir_cupom.isEmpty() ? QStringLiteral("diretorio para gravação de cupons indefinido!!!!")
                                                    : dir_cupom);
    ui->calendarWidget_datacupons->setMinimumDate(QDate(2018, 1, 1));

    // 17.-18.
    ui->tabWidget->setCurrentIndex(0);
    ui->radioButton_007->setChecked(satXML == QLatin1String("0.07"));
    ui->radioButton_008->setChecked(satXML == QLatin1String("0.08"));
    // The button shows the mode the coupons really use: only
    // "DESENVOLVIMENTO" takes the development kit's identities.
    if (SatKit::desenvolvimento())
        ui->radioButton_desenvolvimento->setChecked(true);
    else
        ui->radioButton_producao->setChecked(true);

    // What a coupon still lacks, at once: a new shop sets everything up in
    // one pass instead of learning it one refused coupon at a time.
    MostrarPendencias();

    // 19.
    Utility::closeNotice(aviso);
}

void SatConfig::MostrarPendencias()
{
    if (!tela || !ModelSatConfig)
        return;
    const RequisitosCupom::Verificacao v = RequisitosCupom::verificar(configLida ? ModelSatConfig : nullptr);
    ui->label_pendencias->setText(v.texto());
    ui->label_pendencias->setStyleSheet(v.completa() ? QStringLiteral("color: darkgreen;")
                                                     : QStringLiteral("color: darkred;"));
}

SatConfig::~SatConfig()
{
    delete ui;
}

void SatConfig::lerConfigSat()
{
    const int id = QueryUtility::LerConfigSat(conn, hostname, ModelSatConfig);
    // Unread is not "none": saving now would write a second row for the
    // workstation.
    ui->pushButton_gravarsat->setEnabled(id >= 0);
    configLida = id >= 0;
    if (id < 0) {
        Utility::critical(this, kTituloConfig, QStringLiteral("Erro na leitura da configuração do SAT!"));
        return;
    }
    id_satconfig = id;
}

QString SatConfig::codigoAtivacao() const
{
    return SatKit::escolher(SimpleCrypt::revealStored(texto(ModelSatConfig, 5)), SatKit::codigoAtivacao());
}

void SatConfig::SatLigado(int modo)
{
    if (modo != 0) {
        // Without a library file SAT stays off in the program: the row may
        // say on, but no coupon can be emitted.
        libsat = 0;
        carregarLibSat(this);
        ui->radioButton_sim->setChecked(true);
    } else {
        libsat = 0;
        ui->radioButton_nao->setChecked(true);
    }
}

// ---------------------------------------------------------------- SAT tab

void SatConfig::on_pushButton_gravarsat_clicked()
{
    const QString signac = ui->textEdit_signac->toPlainText().trimmed();
    const QString codigo = ui->lineEdit_codativacao->text().trimmed();
    const QString cnpj = ui->lineEdit_cnpjswhouse->text().trimmed();
    const QString indrat = ui->comboBox_descontoissqn->currentData().toString();
    const int regtrib = ui->comboBox_regespissqn->currentData().toInt();
    if (!QueryUtility::GravarConfigSat(conn, id_satconfig, regtrib, indrat, cnpj, signac, codigo, hostname)) {
        Utility::critical(this, kTituloConfig, QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    Utility::information(this, QStringLiteral("Cardápio"), QStringLiteral("Itens gravados com sucesso!"));
    lerConfigSat();
    MostrarPendencias();
}

void SatConfig::on_radioButton_sim_clicked()
{
    if (id_satconfig == 0) {
        Utility::information(this, kTituloConfig, QStringLiteral("Configuração de SAT não encontrada!"));
        ui->radioButton_nao->setChecked(true);
        return;
    }
    if (!QueryUtility::AtivarSAT(id_satconfig, 1)) {
        Utility::information(this, kTituloConfig, QStringLiteral("Erro na gravação de dados!"));
        ui->radioButton_nao->setChecked(libsat == 0);
        return;
    }
    lerConfigSat();
    SatLigado(1);
    MostrarPendencias();
}

void SatConfig::on_radioButton_nao_clicked()
{
    if (id_satconfig == 0) {
        Utility::information(this, kTituloConfig, QStringLiteral("Configuração de SAT não encontrada!"));
        return;
    }
    if (!QueryUtility::AtivarSAT(id_satconfig, 0)) {
        Utility::information(this, kTituloConfig, QStringLiteral("Erro na gravação de dados!"));
        ui->radioButton_sim->setChecked(ModelSatConfig->index(0, 6).data().toInt() != 0);
        return;
    }
    lerConfigSat();
    SatLigado(0);
    MostrarPendencias();
}

namespace {
// The program-wide value changes first: the next coupon of this workstation
// uses it. The other workstations take it at their next look at the shop's
// settings marker.
void gravarTag(QWidget *janela, int tag, const QString &valor)
{
    if (!QueryUtility::GravarConfig(tag, valor))
        Utility::critical(janela, kTituloConfig,
                          QStringLiteral("Erro na gravação de dados!\nA escolha vale só nesta máquina até ela "
                                         "ser fechada."));
}
} // namespace

void SatConfig::on_radioButton_007_clicked()
{
    satXML = QStringLiteral("0.07");
    gravarTag(this, ConfigTag::SatLayout, satXML);
    MostrarPendencias();
}

void SatConfig::on_radioButton_008_clicked()
{
    satXML = QStringLiteral("0.08");
    gravarTag(this, ConfigTag::SatLayout, satXML);
    MostrarPendencias();
}

void SatConfig::on_radioButton_producao_clicked()
{
    satModo = QStringLiteral("PRODUCAO");
    gravarTag(this, ConfigTag::SatModo, satModo);
    MostrarPendencias();
}

void SatConfig::on_radioButton_desenvolvimento_clicked()
{
    satModo = QStringLiteral("DESENVOLVIMENTO");
    gravarTag(this, ConfigTag::SatModo, satModo);
    MostrarPendencias();
}

void SatConfig::on_comboBox_crt_activated(int index)
{
    const int crt = ui->comboBox_crt->itemData(index).toInt();
    gravarTag(this, ConfigTag::RegimeTributario, crt == 0 ? QString() : QString::number(crt));
    MostrarPendencias();
}

// ---------------------------------------------------------------- device tests

namespace {
// One device test: a call to the device like an emission's, off the
// screen's thread with the bounded wait and never beside another call (a
// call in flight, the settling round's query among them, is waited for or
// the operator told the device is busy). The standard library's calls take
// a counted session number (comSessao); the Daruma framework's take none.
// oQue names the test for the operator ("a consulta ao SAT"). False, the
// operator told what was not done, when the device gave no answer.
bool chamarSat(QWidget *janela, const QString &titulo, const QString &oQue, const QString &aviso, bool comSessao,
               const std::function<QString(int)> &chamada, QString *resposta)
{
    resposta->clear();
    if (satBusy) {
        Utility::critical(janela, titulo,
                          QStringLiteral("SAT Ocupado!\nO SAT está sendo usado por outra operação desta estação: %1 "
                                         "não foi feita. Tente de novo em instantes.")
                              .arg(oQue));
        return false;
    }
    int sessao = 0;
    if (comSessao) {
        sessao = novaSessaoSat();
        if (sessao <= 0) {
            Utility::critical(janela, titulo,
                              QStringLiteral("O número de sessão do SAT não pôde ser gravado no banco de dados: %1 "
                                             "não foi feita, e o SAT não foi chamado.")
                                  .arg(oQue));
            return false;
        }
    }
    const SatChamada::Resultado r = SatChamada::executar([chamada, sessao] { return chamada(sessao); }, aviso, janela);
    switch (r.fim) {
    case SatChamada::Fim::Respondeu:
        *resposta = r.resposta;
        return true;
    case SatChamada::Fim::Ocupado:
        Utility::critical(janela, titulo,
                          QStringLiteral("O SAT continua ocupado com a operação anterior: %1 não foi feita. Tente de "
                                         "novo em instantes.")
                              .arg(oQue));
        return false;
    case SatChamada::Fim::Esgotou:
        Utility::critical(janela, titulo,
                          QStringLiteral("O SAT não respondeu em %1 s: %2 ficou sem resposta.\nConfira se o SAT "
                                         "está ligado e conectado.")
                              .arg(SatChamada::esperaMs() / 1000)
                              .arg(oQue));
        return false;
    }
    return false;
}

// The Daruma framework's answer buffer travels back with its code.
QString codigoETexto(int codigo, const QByteArray &buffer)
{
    return QString::number(codigo) + QLatin1Char('\n') + darumaTextoResposta(buffer);
}
} // namespace

void SatConfig::on_pushButton_consultarstatus_clicked()
{
    const QString oQue = QStringLiteral("a consulta do status operacional");
    const QString aviso = QStringLiteral("Consultando o status do SAT…");
    QString resposta;
    switch (libsat) {
    case 1: {
        if (!chamarSat(this, kTituloStatus, oQue, aviso, false,
                       [](int) {
                           QByteArray campo("5");
                           QByteArray buffer = darumaBufferResposta();
                           const int codigo = rConsultarStatusEspecifico_SAT_Daruma(campo.data(), buffer.data());
                           return codigoETexto(codigo, buffer);
                       },
                       &resposta))
            return;
        const int codigo = resposta.section(QLatin1Char('\n'), 0, 0).toInt();
        qDebug() << "rConsultarStatusEspecifico_SAT_Daruma" << codigo;
        Utility::information(this, kTituloStatus, resposta.section(QLatin1Char('\n'), 1));
        if (codigo != 1)
            trataRetornoSAT(this, codigo, kTituloStatus);
        break;
    }
    case 2: {
        const QString codigo = codigoAtivacao();
        if (!chamarSat(this, kTituloStatus, oQue, aviso, true,
                       [codigo](int sessao) { return ConsultarStatusOperacional(sessao, codigo); }, &resposta))
            return;
        qDebug() << " ativa " << campoRespostaSat(resposta, 1);
        Utility::information(this, kTituloStatus, resposta);
        break;
    }
    case 0:
        Utility::information(this, kTituloStatus, QStringLiteral("SAT não Ativado nesta máquina"));
        break;
    default:
        break;
    }
}

void SatConfig::on_pushButton_consultarsat_clicked()
{
    const QString titulo = QStringLiteral("Consultar SAT");
    const QString oQue = QStringLiteral("a consulta ao SAT");
    const QString aviso = QStringLiteral("Consultando o SAT…");
    qDebug() << "LibSAT " << libsat;
    QString resposta;
    switch (libsat) {
    case 1: {
        if (!chamarSat(this, titulo, oQue, aviso, false,
                       [](int) { return QString::number(rVerificarComunicacao_SAT_Daruma()); }, &resposta))
            return;
        const int codigo = resposta.toInt();
        if (codigo == 1)
            Utility::information(this, titulo, QStringLiteral("SAT OK!"));
        else
            trataRetornoSAT(this, codigo, kTituloStatus);
        break;
    }
    case 2:
        if (!chamarSat(this, titulo, oQue, aviso, true, [](int sessao) { return ConsultarSAT(sessao); }, &resposta))
            return;
        Utility::information(this, titulo, resposta);
        break;
    case 0:
        Utility::information(this, titulo, QStringLiteral("SAT não Ativado nesta máquina"));
        break;
    default:
        break;
    }
}

void SatConfig::on_pushButton_3_clicked()
{
    const QString titulo = QStringLiteral("Atualizar Software SAT");
    if (!Utility::confirm_btn(QStringLiteral("Atualizar Software Básico SAT?"), QStringLiteral("Confirma atualizar?"),
                              this))
        return;
    const QString codigo = codigoAtivacao();
    QString resposta;
    if (!chamarSat(this, titulo, QStringLiteral("a atualização do software básico"),
                   QStringLiteral("Atualizando o software básico do SAT…"), true,
                   [codigo](int sessao) { return AtualizarSoftwareSAT(sessao, codigo); }, &resposta))
        return;
    Utility::information(this, titulo, resposta);
}

void SatConfig::on_pushButton_log_clicked()
{
    const QString codigo = codigoAtivacao();
    QString resposta;
    if (!chamarSat(this, QStringLiteral("Extrair Log"), QStringLiteral("a extração do log"),
                   QStringLiteral("Extraindo o log do SAT…"), true,
                   [codigo](int sessao) { return ExtrairLogs(sessao, codigo); }, &resposta))
        return;
    // An answer without the log field (no library, a refusal) shows as it came.
    const QStringList campos = resposta.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    ui->textEdit_log->clear();
    if (campos.size() < 6) {
        ui->textEdit_log->setPlainText(resposta);
        return;
    }
    QByteArray log = QByteArray::fromBase64(campos.at(5).toUtf8());
    const int zero = log.indexOf('\0');
    if (zero >= 0)
        log.truncate(zero);
    ui->textEdit_log->setPlainText(QString::fromUtf8(log));
}
