// The tab "Itens": the fiscal classification of every sellable entry.
#include "ui_satconfig.h"

#include "app/messagebox.h"
#include "app/moneyperunit.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "fiscal/satconfig.h"
#include "widgets/delegates/ncmsatdelegate.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>

#include <algorithm>

namespace {
// Data of the "choose an option" entry. It lies outside the codes offered in the lists, so it
// cannot be mistaken for one, not even for the valid code 0.
constexpr int kSemEscolha = -9999;

// Columns of the item list.
enum Coluna {
    // Positions in the rows that LerSatItens() delivers. They must agree with its column order and
    // with the headings in AtualizarTela(); position 3, the category, is shown but not read by
    // this code.
    CIdSatItem = 0, CIdPreco = 1, CNome = 2, CTamanho = 4, CCean = 5, CNcm = 6, CCfop = 7, CVitem = 8, COrigem = 9,
    CCstIcms = 10, CPercIcms = 11, CCsosn = 12, CCstPis = 13, CPercPis = 14, CValiqPis = 15, CCstCofins = 16,
    CPercCofins = 17, CValiqCofins = 18, CFederal = 19, CEstadual = 20, CMunicipal = 21
};

// One entry of a tax list: the text for the operator and the code kept as the combo's data.
// Because codes are looked up by data, entries may be reordered freely.
struct Opcao {
    const char *texto;
    int valor;
};

// CST 50 (suspension) is not offered: the CF-e has no ICMS group that takes
// it, so every coupon of such an item would be refused.
const Opcao kIcms[] = {{"00-Tributada integralmente", 0},
                       {"20-Com redução de base de cálculo", 20},
                       {"90-Outros", 90},
                       {"40-Isenta", 40},
                       {"41-Não Tributada", 41},
                       {"60-ICMS cobrado anteriormente por subst. trib.", 60}};
const Opcao kCsosn[] = {{"102-Trib. pelo SIMPLES Nac. sem permissão de crédito", 102},
                        {"300-Imune", 300},
                        {"400-Não Tributada", 400},
                        {"500-ICMS cobrado ant. por subst. tribut. ou antecip.", 500},
                        {"900-Outros", 900}};
const Opcao kOrigem[] = {{"0-Nacional", 0},
                         {"1-Estrangeira-importação direta", 1},
                         {"2-Estrangeira-adquirida no mercado interno", 2},
                         {"3-Nacional com conteúdo entre 40% e 70% importado", 3},
                         {"4-Nacional (PPB)", 4},
                         {"5-Nacional com conteúdo inferior a 40% importado", 5},
                         {"6-Estrangeira sem similar nacional", 6},
                         {"7-Estrangeira, adquirida no mercado nacional, sem similar nacional", 7},
                         {"8-Nacional com conteúdo superior a 70% importado", 8}};
// 9999 has no case of its own in AnaliseCombo(), so like 99 it leaves both the percentage and the
// value per unit open.
const Opcao kPis[] = {{"01-Op. Trib. (base=valor da op. alíquota normal)", 1},
                      {"02-Op. Trib. (base=valor da op. alíquota diferenciada)", 2},
                      {"05-Op. Tributável por subst. tributária", 5},
                      {"03-Op. Trib. (base=qte vendida x aliquota por unid)", 3},
                      {"04-Op. tribut. (monofásica (aliq. zero))", 4},
                      {"06-Op. tribut. (aliq. zero)", 6},
                      {"07-Op. isenta da contribuição", 7},
                      {"08-Op. sem incidência da Contribuição", 8},
                      {"09-Op. com suspensão da Contribuição", 9},
                      {"49-Outras operações de saída", 49},
                      {"99-Outras operações", 99},
                      {"PIS Substituição Tributária", 9999}};
const Opcao kCofins[] = {{"01-Op. Tribut. cálculo=vl oper. alíquota normal", 1},
                         {"02-Op. Tribut. cálculo=vl oper. alíquota diferenciada", 2},
                         {"05-Op. Tribut. por subst. tributária", 5},
                         {"03-Op. Tribut. cálculo=qtde vendida x alíquota/unid", 3},
                         {"04-Op. Tribut. (tribut.monofásica(alíquta zero))", 4},
                         {"06-Op. tribut. (aliq. zero)", 6},
                         {"07-Op. isenta da contribuição", 7},
                         {"08-Op. sem incidência da Contribuição", 8},
                         {"09-Op. com suspensão da Contribuição", 9},
                         {"49-Outras operações de saída", 49},
                         {"99-Outras operações", 99},
                         {"PIS Substituição Tributária", 9999}};

// An empty cell: a NULL of a left join reads as 0 when taken as text.
bool vazio(const QVariant &v)
{
    return v.isNull() || v.toString().isEmpty();
}

// Takes the array by reference so that its length comes from the type. The placeholder must be
// added first, because escolhido() and LimparTela() rely on it being at index 0.
template <size_t N>
void preencher(QComboBox *combo, const Opcao (&opcoes)[N])
{
    combo->addItem(QStringLiteral("Escolha sua opção"), kSemEscolha);
    for (const Opcao &o : opcoes)
        combo->addItem(QString::fromUtf8(o.texto), o.valor);
    // The longest texts would make the form wider than the screen: the box
    // keeps a modest width and its list shows the texts whole.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(22);
    // Measured after the entries were added; earlier there would be no text to measure.
    combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0) + 24);
}

// Gives the code of the current entry. Index -1, which findData() returns for a code not in the
// list, counts as no choice, just like the placeholder.
int valor(const QComboBox *combo)
{
    return combo->currentIndex() < 0 ? kSemEscolha : combo->currentData().toInt();
}

// False for the placeholder at 0 and for no entry at -1.
bool escolhido(const QComboBox *combo)
{
    return combo->currentIndex() > 0;
}

// A rate or value as typed: "0.0065" or "0,0065"; empty is 0. False for any
// other text, which is never saved as 0 behind the operator's back.
bool lerDecimal(const QString &digitado, double *aliquota)
{
    QString t = digitado.trimmed();
    *aliquota = 0;
    if (t.isEmpty())
        return true;
    // With both signs it is unclear which one marks the decimals, so "1.234,5" is refused rather
    // than guessed.
    if (t.contains(QLatin1Char(',')) && t.contains(QLatin1Char('.')))
        return false;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    *aliquota = QLocale::c().toDouble(t, &ok);
    if (!ok)
        *aliquota = 0;
    return ok;
}

// A stored rate (a FLOAT column) as the short text it was typed as.
QString numeroTexto(const QVariant &aliquota)
{
    if (vazio(aliquota))
        return QString();
    // Going through float and seven significant digits drops the noise of the binary value: a
    // stored 0.0065 shows as "0.0065" and not with a tail of stray digits.
    return QString::number(double(aliquota.toFloat()), 'g', 7);
}

// Keeps NULL as NULL when a classification is copied; a plain conversion would turn "no rate" into
// a rate of 0.
QVariant numeroOuNulo(const QVariant &aliquota)
{
    return aliquota.isNull() ? QVariant(QVariant::Double) : QVariant(double(aliquota.toFloat()));
}

// A stored value per unit as the short text it was typed as.
QString valorPorUnidadeTexto(const QVariant &valor)
{
    return vazio(valor) ? QString() : MoneyPerUnit::fromVariant(valor).toShortPlain();
}

QVariant valorPorUnidadeOuNulo(const QVariant &valor)
{
    // As with the rates, a missing value is copied as missing and not as zero.
    return valor.isNull() ? QVariant(QVariant::String) : MoneyPerUnit::fromVariant(valor).toSql();
}
} // namespace

// Meant to run once, before the form is used: preencher() appends, so a second call would list
// every option twice.
void SatConfig::preencherCombosItens()
{
    preencher(ui->comboBox_icms, kIcms);
    preencher(ui->comboBox_csosn, kCsosn);
    preencher(ui->comboBox_origem, kOrigem);
    preencher(ui->comboBox_piscst, kPis);
    preencher(ui->comboBox_cstcofins, kCofins);
}

// Reloads the list with the current filters and resets the form. It runs after successful changes
// and after filtering, so anything typed but not saved is gone afterwards.
void SatConfig::AtualizarTela()
{
    const QString filtro = ui->comboBox_filtrartipo->currentData().toString();
    const QString nome = ui->lineEdit_filtroProdutos->text();
    if (QueryUtility::LerSatItens(conn, ModelSatItens, filtro, nome)) {
        static const char *const cabecalhos[] = {
            "", "", "Item", "Categoria", "Tamanho", "CEAN", "NCM", "CFOP", "", "ORIGEM", "CST ICMS", "% ICMS",
            "CSOSN", "CST PIS", "% PIS", "Aliq PIS", "CST COFINS", "% COFINS", "Aliq COFINS", "Nacional Federal",
            "Estadual", "Municipal"};
        // Must cover columns 0 to 21, one heading for each entry of the array.
        for (int c = 0; c < 22; ++c)
            ModelSatItens->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(cabecalhos[c]));
        // Hidden from the operator but still in the model, where saving, copying and deleting read
        // the two ids.
        for (int c : {int(CIdSatItem), int(CIdPreco), int(CVitem)})
            ui->tableView->setColumnHidden(c, true);
        // A view starts with a default delegate, so testing for null is not enough. The type test
        // installs ours once; otherwise each reload would add another object owned by this dialog.
        if (!ui->tableView->itemDelegate() || !qobject_cast<NCMSatDelegate *>(ui->tableView->itemDelegate()))
            ui->tableView->setItemDelegate(new NCMSatDelegate(this));
        ui->tableView->resizeColumnsToContents();
    }
    LimparTela();
    // The number pointed into the old contents; after a reload the same row may be another item.
    linha_sel = -1;
    MostrarPendencias();
}

// Opens and closes the input fields according to the chosen tax codes. It has to run after each
// change of the combos, whether the operator or the code made it.
void SatConfig::AnaliseCombo()
{
    // One rule for PIS and COFINS, which share their codes: 1, 2 and 5 take a percentage, 3 takes
    // a value per unit, 4, 6 to 9 and 49 take neither. The rest, including no choice yet, leaves
    // both open.
    auto regra = [](int cst, QWidget *percentual, QWidget *valorUnidade) {
        switch (cst) {
        case 1: case 2: case 5:
            percentual->setEnabled(true);
            valorUnidade->setEnabled(false);
            break;
        case 3:
            percentual->setEnabled(false);
            valorUnidade->setEnabled(true);
            break;
        case 4: case 6: case 7: case 8: case 9: case 49:
            percentual->setEnabled(false);
            valorUnidade->setEnabled(false);
            break;
        default:
            percentual->setEnabled(true);
            valorUnidade->setEnabled(true);
            break;
        }
    };
    regra(valor(ui->comboBox_piscst), ui->lineEdit_aliqpercpis, ui->lineEdit_aliqvalpis);
    regra(valor(ui->comboBox_cstcofins), ui->lineEdit_aliqperccofins, ui->lineEdit_aliqvalcofins);

    // An item has either a CST or a CSOSN: choosing in one list locks the other, and going back to
    // the placeholder unlocks it.
    ui->comboBox_icms->setEnabled(!escolhido(ui->comboBox_csosn));
    ui->comboBox_csosn->setEnabled(!escolhido(ui->comboBox_icms));

    const int csosn = valor(ui->comboBox_csosn);
    const int icms = valor(ui->comboBox_icms);
    // Codes that carry no ICMS rate. CST 0, 20 and 90, CSOSN 900 and an open choice keep the field
    // enabled.
    const bool semAliquota =
        csosn == 102 || csosn == 300 || csosn == 400 || csosn == 500 || icms == 40 || icms == 41 || icms == 60;
    ui->lineEdit_picms->setEnabled(!semAliquota);
}

void SatConfig::LimparTela()
{
    ui->label_produto->setText(QStringLiteral("Produto"));
    for (QLineEdit *e : {ui->lineEdit_cean, ui->lineEdit_ncm, ui->lineEdit_cfop, ui->lineEdit_picms,
                         ui->lineEdit_aliqpercpis, ui->lineEdit_aliqvalpis, ui->lineEdit_aliqperccofins,
                         ui->lineEdit_aliqvalcofins})
        e->clear();
    for (QComboBox *c : {ui->comboBox_icms, ui->comboBox_csosn, ui->comboBox_origem, ui->comboBox_piscst,
                         ui->comboBox_cstcofins})
        c->setCurrentIndex(0);
}

// The signal activated comes from the operator's choices, not from setCurrentIndex(). Code that
// sets the combos itself must therefore call AnaliseCombo() on its own.
void SatConfig::on_comboBox_icms_activated(const QString &)
{
    AnaliseCombo();
}

void SatConfig::on_comboBox_csosn_activated(const QString &)
{
    AnaliseCombo();
}

void SatConfig::on_comboBox_piscst_activated(const QString &)
{
    AnaliseCombo();
}

void SatConfig::on_comboBox_cstcofins_activated(const QString &)
{
    AnaliseCombo();
}

void SatConfig::on_tableView_activated(const QModelIndex &)
{
}

// Makes the row the current item and loads its stored classification into the form.
void SatConfig::on_tableView_doubleClicked(const QModelIndex &index)
{
    LimparTela();
    // The view shows the sorted proxy, so its row number has to be translated. linha_sel holds a
    // row of ModelSatItens and stays valid when the operator sorts the list.
    linha_sel = sortSatItens->mapToSource(index).row();
    auto cel = [this](int coluna) { return ModelSatItens->index(linha_sel, coluna).data(); };
    ui->label_produto->setText(cel(CNome).toString());
    // No id means that the item has no classification yet. The form stays empty, but linha_sel is
    // already set, so saving can classify this item.
    if (vazio(cel(CIdSatItem)))
        return;
    ui->lineEdit_cean->setText(cel(CCean).toString());
    ui->lineEdit_ncm->setText(cel(CNcm).toString());
    ui->lineEdit_cfop->setText(cel(CCfop).toString());
    const QPair<QComboBox *, int> combos[] = {{ui->comboBox_icms, CCstIcms}, {ui->comboBox_csosn, CCsosn},
                                              {ui->comboBox_origem, COrigem}, {ui->comboBox_piscst, CCstPis},
                                              {ui->comboBox_cstcofins, CCstCofins}};
    // A stored code that the list does not offer gives index -1: the box looks empty, and saving
    // demands a new choice.
    for (const auto &c : combos)
        c.first->setCurrentIndex(c.first->findData(cel(c.second).toInt()));
    ui->lineEdit_picms->setText(numeroTexto(cel(CPercIcms)));
    ui->lineEdit_aliqpercpis->setText(numeroTexto(cel(CPercPis)));
    ui->lineEdit_aliqvalpis->setText(valorPorUnidadeTexto(cel(CValiqPis)));
    ui->lineEdit_aliqperccofins->setText(numeroTexto(cel(CPercCofins)));
    ui->lineEdit_aliqvalcofins->setText(valorPorUnidadeTexto(cel(CValiqCofins)));
    AnaliseCombo();
}

// Writes the form onto every target row in one transaction. All input is checked before the
// transaction begins, so no question to the operator holds it open.
void SatConfig::on_pushButton_gravar_clicked()
{
    bool falhou = false;
    // Reports a missing entry and lets the checks go on, so the operator hears of all the gaps in
    // one attempt.
    auto exigir = [this, &falhou](bool condicao, const char *titulo, const char *textoErro) {
        if (condicao)
            return;
        falhou = true;
        Utility::critical(this, QString::fromUtf8(titulo), QString::fromUtf8(textoErro));
    };
    exigir(escolhido(ui->comboBox_icms) || escolhido(ui->comboBox_csosn), "ICMS",
           "Favor escolher modo Tributação ICMS");
    exigir(escolhido(ui->comboBox_origem), "ICMS", "Favor escolher origem da Mercadoria");
    exigir(escolhido(ui->comboBox_piscst), "PIS", "Favor preencher PIS");
    exigir(escolhido(ui->comboBox_cstcofins), "COFINS", "Favor preencher COFINS");
    // The entries the form is saved onto: those selected in the list (a
    // click, Ctrl or Shift for several), or the one chosen by a double
    // click; what was typed is never lost to choosing them.
    const QList<int> alvos = linhasAlvo();
    exigir(!alvos.isEmpty(), "Item", "Favor selecionar um item para preenchimento!");
    if (falhou)
        return;

    struct Campo {
        QLineEdit *campo;
        const char *nome;
        double aliquota;
    };
    // The order counts: the save below takes index 0 as ICMS, 1 as PIS and 2 as COFINS.
    Campo campos[] = {{ui->lineEdit_picms, "Alíquota efetiva do imposto %", 0},
                      {ui->lineEdit_aliqpercpis, "Alíquota do PIS", 0},
                      {ui->lineEdit_aliqperccofins, "Alíquota da COFINS", 0}};
    for (Campo &c : campos) {
        // An empty field passes as 0. The first invalid one ends the save and receives the focus,
        // with everything typed still in place.
        if (!lerDecimal(c.campo->text(), &c.aliquota)) {
            Utility::critical(this, QStringLiteral("Item"),
                              QStringLiteral("Valor inválido em \"%1\": %2\nUse só números, como 0.0065 ou 0,0065.")
                                  .arg(QString::fromUtf8(c.nome), c.campo->text()));
            c.campo->setFocus();
            return;
        }
    }
    // The values per unit are reais to the ten-thousandth, kept exactly.
    struct ValorUnidade {
        QLineEdit *campo;
        const char *nome;
        MoneyPerUnit valor;
    };
    ValorUnidade valores[] = {{ui->lineEdit_aliqvalpis, "Valor do PIS (R$)", MoneyPerUnit()},
                              {ui->lineEdit_aliqvalcofins, "Valor da COFINS (R$)", MoneyPerUnit()}};
    for (ValorUnidade &v : valores) {
        // An empty field keeps the default MoneyPerUnit() from the array.
        if (v.campo->text().trimmed().isEmpty())
            continue;
        // Extra::Refuse turns away surplus decimals instead of rounding them: "0.0125" is
        // accepted, "0.01255" is not.
        const std::optional<MoneyPerUnit> lido = MoneyPerUnit::parse(v.campo->text(), MoneyPerUnit::Extra::Refuse);
        if (!lido || lido->isNegative()) {
            Utility::critical(this, QStringLiteral("Item"),
                              QStringLiteral("Valor inválido em \"%1\": %2\nUse reais com até quatro casas "
                                             "decimais, como 0.0125 ou 0,0125.")
                                  .arg(QString::fromUtf8(v.nome), v.campo->text()));
            v.campo->setFocus();
            return;
        }
        v.valor = *lido;
    }

    // Several entries get the classification together, or none does.
    Transaction transacao;
    bool gravado = transacao.ok();
    for (int i = 0; gravado && i < alvos.size(); ++i) {
        // An unclassified row has an empty id, which reads as 0 here; the price id is passed as
        // well and identifies the entry.
        const int idSat = ModelSatItens->index(alvos.at(i), CIdSatItem).data().toInt();
        const int idPreco = ModelSatItens->index(alvos.at(i), CIdPreco).data().toInt();
        gravado = QueryUtility::GravarSatItem(
            conn, idSat, idPreco, ui->lineEdit_cean->text().trimmed(), ui->lineEdit_ncm->text().trimmed(),
            ui->lineEdit_cfop->text().trimmed(), QString(), valor(ui->comboBox_icms), valor(ui->comboBox_csosn),
            valor(ui->comboBox_origem), float(campos[0].aliquota), valor(ui->comboBox_piscst),
            float(campos[1].aliquota), valores[0].valor, valor(ui->comboBox_cstcofins), float(campos[2].aliquota),
            valores[1].valor);
    }
    if (!gravado) {
        // Undone before the message appears, so the database is not kept waiting for the
        // operator's click.
        transacao.rollback();
        Utility::critical(this, QStringLiteral("Item"),
                          QStringLiteral("Erro na gravação de dados!\nNenhum item foi classificado; o que foi "
                                         "digitado continua na tela."));
        return;
    }
    if (!transacao.commit()) {
        // When the answer to the commit was lost, the rows may or may not be stored. The list is
        // then reloaded to show the real state, at the cost of the form. After a definite failure
        // the form is kept for another attempt.
        if (transacao.outcome() == CommitOutcome::Unknown) {
            Utility::critical(this, QStringLiteral("Item"),
                              QStringLiteral("O banco de dados não confirmou a gravação: não se sabe se a "
                                             "classificação foi gravada. Confira a lista antes de gravar de novo."));
            AtualizarTela();
        } else {
            Utility::critical(this, QStringLiteral("Item"),
                              QStringLiteral("Erro na gravação de dados!\nNenhum item foi classificado; o que foi "
                                             "digitado continua na tela."));
        }
        return;
    }
    AtualizarTela();
}

// Rows of ModelSatItens that a save will write onto. Selected rows win; the double-clicked row
// counts only when nothing is selected.
QList<int> SatConfig::linhasAlvo() const
{
    QList<int> linhas;
    QSet<int> vistas;
    // A view has no selection model until it has been given a model.
    if (ui->tableView->selectionModel()) {
        for (const QModelIndex &i : ui->tableView->selectionModel()->selectedIndexes()) {
            const int r = sortSatItens->mapToSource(i).row();
            // The selection lists cells, so one row turns up once for each selected cell: cells in
            // rows 5, 5 and 2 end as 2, 5 after the sort.
            if (r >= 0 && !vistas.contains(r)) {
                vistas.insert(r);
                linhas << r;
            }
        }
    }
    // The bounds are tested because linha_sel is a remembered number and the list may have become
    // shorter.
    if (linhas.isEmpty() && linha_sel >= 0 && linha_sel < ModelSatItens->rowCount())
        linhas << linha_sel;
    std::sort(linhas.begin(), linhas.end());
    return linhas;
}

void SatConfig::mostrarSelecionados()
{
    // The label names what "Gravar" will write onto.
    QStringList nomes;
    // Uses the same linhasAlvo() as the save, so label and save cannot disagree about the targets.
    for (int r : linhasAlvo()) {
        const QString tamanho = ModelSatItens->index(r, CTamanho).data().toString().trimmed();
        const QString nome = ModelSatItens->index(r, CNome).data().toString().trimmed();
        nomes << (tamanho.isEmpty() ? nome : nome + QLatin1Char(' ') + tamanho);
    }
    // Longer selections are cut after three names: five items read "5 itens: A, B, C e mais 2".
    constexpr int kNomes = 3;
    if (nomes.isEmpty())
        ui->label_produto->setText(QStringLiteral("Produto"));
    else if (nomes.size() == 1)
        ui->label_produto->setText(nomes.first());
    else if (nomes.size() <= kNomes)
        ui->label_produto->setText(QStringLiteral("%1 itens: %2").arg(nomes.size()).arg(nomes.join(QStringLiteral(", "))));
    else
        ui->label_produto->setText(QStringLiteral("%1 itens: %2 e mais %3")
                                       .arg(nomes.size())
                                       .arg(nomes.mid(0, kNomes).join(QStringLiteral(", ")))
                                       .arg(nomes.size() - kNomes));
}

namespace {
// The item-list rows of every selected cell, each once.
QList<int> linhasSelecionadas(QTableView *view, QSortFilterProxyModel *proxy)
{
    // Unlike linhasAlvo(), this has no fallback to the double-clicked row and keeps the order of
    // the selection. The view must already have its model, as the selection model is used without
    // a test.
    QList<int> linhas;
    QSet<int> vistas;
    for (const QModelIndex &i : view->selectionModel()->selectedIndexes()) {
        const int r = proxy->mapToSource(i).row();
        if (r >= 0 && !vistas.contains(r)) {
            vistas.insert(r);
            linhas << r;
        }
    }
    return linhas;
}
} // namespace

// Copies the stored classification of the double-clicked item, not the text in the form, onto the
// selected items that have none.
void SatConfig::on_pushButton_copiar_clicked()
{
    auto cel = [this](int linha, int coluna) { return ModelSatItens->index(linha, coluna).data(); };
    // The test for -1 comes first, so no cell is read for a row that does not exist. A source
    // without an id has nothing to copy.
    if (linha_sel == -1 || vazio(cel(linha_sel, CIdSatItem))) {
        Utility::information(this, QStringLiteral("Copiar"),
                             QStringLiteral("Escolha (duplo clique) um item já classificado para copiar a sua "
                                            "classificação."));
        return;
    }
    // Parallel lists for the batch: position n in each of them belongs to the same target. Every
    // pass of the loop must add to all eighteen, or values would slip onto other items.
    QVariantList idPreco, origem, cstIcms, percIcms, csosn, cstPis, percPis, valiqPis, cstCofins, percCofins,
        valiqCofins, cean, ncm, cfop, vitem, tribFed, tribEst, tribMun;
    const int fonte = linha_sel;
    for (int linha : linhasSelecionadas(ui->tableView, sortSatItens)) {
        // Items already classified are passed over, so copying cannot overwrite a classification;
        // to change one, the form must be saved onto it.
        if (linha == fonte || !vazio(cel(linha, CIdSatItem)))
            continue;
        idPreco << cel(linha, CIdPreco).toInt();
        origem << cel(fonte, COrigem).toInt();
        cstIcms << cel(fonte, CCstIcms).toInt();
        percIcms << numeroOuNulo(cel(fonte, CPercIcms));
        csosn << cel(fonte, CCsosn).toInt();
        cstPis << cel(fonte, CCstPis).toInt();
        percPis << numeroOuNulo(cel(fonte, CPercPis));
        valiqPis << valorPorUnidadeOuNulo(cel(fonte, CValiqPis));
        cstCofins << cel(fonte, CCstCofins).toInt();
        percCofins << numeroOuNulo(cel(fonte, CPercCofins));
        valiqCofins << valorPorUnidadeOuNulo(cel(fonte, CValiqCofins));
        cean << cel(fonte, CCean).toString();
        ncm << cel(fonte, CNcm).toString();
        cfop << cel(fonte, CCfop).toString();
        vitem << cel(fonte, CVitem);
        tribFed << numeroTexto(cel(fonte, CFederal));
        tribEst << numeroTexto(cel(fonte, CEstadual));
        tribMun << numeroTexto(cel(fonte, CMunicipal));
    }
    if (idPreco.isEmpty()) {
        Utility::information(this, QStringLiteral("Copiar"),
                             QStringLiteral("Selecione na lista os itens sem classificação que devem recebê-la."));
        return;
    }
    // The lists are passed by position and many share one type, so a swapped pair would compile
    // and store values in the wrong columns.
    if (!QueryUtility::GravarSatItensBatch(conn, &idPreco, &origem, &cstIcms, &percIcms, &csosn, &cstPis, &percPis,
                                           &valiqPis, &cstCofins, &percCofins, &valiqCofins, &cean, &ncm, &cfop,
                                           &vitem, &tribFed, &tribEst, &tribMun)) {
        Utility::critical(this, QStringLiteral("Copiar"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    AtualizarTela();
}

void SatConfig::on_pushButton_apagar_clicked()
{
    if (Utility::confirm_btn(QStringLiteral("Apagar Itens selecionados?"), QStringLiteral("Confirma?"), this)) {
        QVariantList ids;
        for (int linha : linhasSelecionadas(ui->tableView, sortSatItens)) {
            const QVariant id = ModelSatItens->index(linha, CIdSatItem).data();
            // Rows without an id have no stored classification to delete and are left out.
            if (!vazio(id))
                ids << id.toInt();
        }
        if (!QueryUtility::ApagarSatItens(conn, &ids)) {
            Utility::critical(this, QStringLiteral("Apagar"), QStringLiteral("Erro na gravação de dados!"));
            // Leaves without a reload, so the selection is still there for another try.
            return;
        }
    }
    AtualizarTela();
}

void SatConfig::on_pushButton_checaritens_clicked()
{
    QSqlQueryModel faltando;
    if (!QueryUtility::CheckSatItens(&faltando)) {
        Utility::critical(this, QStringLiteral("SAT Config"), QStringLiteral("Erro na leitura dos itens!"));
        return;
    }
    Utility::information(this, QStringLiteral("SAT Config"),
                         faltando.rowCount() > 0 ? QStringLiteral("Existem itens que não estão com classificação fiscal")
                                                 : QStringLiteral("Todos os itens estão com classificação fiscal"));
}

void SatConfig::on_comboBox_filtrartipo_activated(const QString &)
{
    // AtualizarTela() reads the category and the name itself, so both filters apply together
    // whichever control started the reload.
    AtualizarTela();
}

void SatConfig::on_pushButton_filtrar_clicked()
{
    AtualizarTela();
}
