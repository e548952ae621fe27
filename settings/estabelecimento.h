// The shop-settings dialog: the single shop record (table loja), saved with
// the tab numbering and the sale-mode captions in one transaction, and the
// shop's options, each written to its config tag the moment it changes.
#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QSqlQuery>

class Login;
class QRadioButton;
class QSqlQueryModel;

namespace Ui {
class Estabelecimento;
}

class Estabelecimento : public QDialog
{
    Q_OBJECT

public:
    explicit Estabelecimento(Login *conexao, QWidget *parent = nullptr);
    ~Estabelecimento() override;

    void lerEstados(const QString &bdCep, QSqlQueryModel *model);
    [[nodiscard]] bool lerCidades(const QString &estado, QSqlQueryModel *model);
    void lerruas(int loc_nu, const QString &filtrar);
    // Delivery fees by neighbourhood (option bit 4).
    bool taxaBairro() const;

public slots:
    void MostrarTipo(int tipo);

private slots:
    void on_pushButton_salvar_clicked();
    void on_pushButton_cancelar_clicked();

    // address look-up
    void on_comboBox_estados_activated(const QString &arg);
    void on_comboBox_cidades_activated(const QString &arg);
    void on_pushButton_procurar_clicked();
    void on_tableView_activated(const QModelIndex &index);
    // A city that the postcode tables lack, added to the chosen state.
    void on_pushButton_novacidade_clicked();

    // option bits of the record, stored by the save
    void on_radioButton_entregavalor_clicked();
    void on_radioButton_entregaperc_clicked();
    void on_radioButton_mult_maior_clicked();
    void on_radioButton_mult_media_clicked();
    void on_radioButton_rua_clicked();
    void on_radioButton_bairro_clicked();
    void on_checkBox_expand_clicked();
    void on_checkBox_imprimirtamanho_clicked();

    // the stored secrets, shown in clear to an administrator only
    void on_checkBox_mostrarchaves_toggled(bool checked);

    // options written at once
    void on_radioButton_nao_clicked();
    void on_radioButton_sim_clicked();
    void on_radioButton_alimentacao_clicked();
    void on_radioButton_confeccao_clicked();
    void on_radioButton_codbarrasnao_clicked();
    void on_radioButton_codbarrassim_clicked();
    void on_spinBox_parcelas_editingFinished();
    void on_radioButton_consignao_clicked();
    void on_radioButton_consigsim_clicked();
    void on_radioButton_descontosenha_nao_clicked();
    void on_radioButton_descontosenha_sim_clicked();
    void on_comboBox_termpadrao_activated(int index);
    void on_checkBox_justif_stateChanged(int state);
    void on_radioButton_perc_clicked();
    void on_radioButton_real_clicked();
    void on_checkBox_endexpandido_stateChanged(int state);
    void on_checkBox_prtidcozinha_stateChanged(int state);
    void on_radioButton_mesasenha_nao_clicked();
    void on_radioButton_mesasenha_sim_clicked();
    void on_radioButton_contaAberto_nao_clicked();
    void on_radioButton_contaAberto_sim_clicked();
    void on_checkBox_categoria_stateChanged(int state);
    void on_checkBox_cfiscaltaxaEntr_clicked(bool checked);
    void on_spinBox_repasse_valueChanged(int value);
    void on_spinBox_admcartao_valueChanged(int value);
    void on_radioButton_bdOriginal_clicked();
    void on_radioButton_bdNovo_clicked();
    void on_checkBox_prtQtde_stateChanged(int state);
    void on_radioButton_arred0_clicked();
    void on_radioButton_arred5_clicked();
    void on_checkBox_beep_clicked(bool checked);

private:
    QVariant lojaValue(int column) const;
    void carregarCidades();
    void escolherCidadeDaLoja();
    void mostrarLoja();
    void mostrarOpcoes();
    void mostrarOpcoesImpressao();
    void mostrarComandas();
    void mostrarSegredos();
    // The secret as it will be saved: what was typed, or the stored value
    // when the field was left empty.
    QString segredo(const QString &campo, const QString &guardado) const;
    void selecionar(bool sim, QRadioButton *botaoSim, QRadioButton *botaoNao);
    // A tag as stored; one that could not be read is empty and kept in
    // naoLidas, and the screen then stores nothing (see avisarNaoLidos).
    QString lerTag(int tag);
    void avisarNaoLidos();

    Ui::Estabelecimento *ui;
    Login *conn = nullptr;
    QSqlQueryModel *modalloja = nullptr;
    QSqlQueryModel *modalestados = nullptr;
    QSqlQueryModel *modalcidade = nullptr;
    QSqlQueryModel *modalruas = nullptr;
    QSqlQuery queryloja;
    QSqlQuery queryruas;
    QString cidade;
    QString estado;
    QString ufe_sg;
    QString filtro;
    QString bdCep;
    int loc_nu_sequencial = 0;
    int configuracao = 0;
    // What the opening could not read: the record, and the tags.
    bool lojaLida = true;
    QList<int> naoLidas;

    // the Telegram token and the maps key as stored (unscrambled)
    QString siteGuardado;
    QString facebookGuardado;
    bool segredosVisiveis = false;

    // last value written or read of each option tag
    QString cozinha = QStringLiteral("0");
    QString parcelas;
    QString descontosenha;
    QString senhaMesa;
    QString contaFiado;
    QString arredonda;
    QString qtdeLinha;
    int justificado = 0;
    int mododesconto = 0;
    int endexpandido = 0;
    int prtidcozinha = 0;
    int prttipocomanda = 0;
    bool beep = false;
    QString temp;
    QString valorcfg;
};
