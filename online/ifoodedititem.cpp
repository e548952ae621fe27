/*
 * Drives a form that builds the JSON body of one catalogue entry and sends it as a creation or an
 * edit. The constructor fills the menu list, a chosen menu fills the item list, and a chosen item
 * fills the form; editValue() fills it from iFood's data instead and sets the mode that the send
 * slot branches on. The access token and its countdown are globals passed through each send. After
 * a creation the caller reads the code and order back, so both are set only when the request
 * succeeded.
 */
#include "online/ifoodedititem.h"
#include "ui_ifoodedititem.h"

#include "app/filechooser.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "common/helpers.h"
#include "online/ifoodcatalogue.h"
#include "online/ifoodclient.h"
#include "widgets/amountfields.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {
const QString kTitulo = QStringLiteral("Editar item");

// iFood's weekday names, Sunday first.
const QStringList kDias = {QStringLiteral("SUNDAY"),   QStringLiteral("MONDAY"), QStringLiteral("TUESDAY"),
                           QStringLiteral("WEDNESDAY"), QStringLiteral("THURSDAY"), QStringLiteral("FRIDAY"),
                           QStringLiteral("SATURDAY")};

// An iFood amount (a JSON number) read once to the centavo; anything else
// shows as zero.
QString duasCasas(const QJsonValue &value)
{
    return (value.isDouble() ? Money::fromVariant(value.toVariant()) : Money()).toBr();
}
} // namespace

IfoodEditItem::IfoodEditItem(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::IfoodEditItem)
{
    ui->setupUi(this);
    // Both models are children of the dialog and go with it; ui is no QObject, so the destructor
    // deletes it.
    menuAdic = new QSqlQueryModel(this);
    itensAdic = new QSqlQueryModel(this);
    if (!QueryUtility::lerMenuIfood(menuAdic))
        qWarning() << "ifoodedititem: lerMenuIfood falhou";
    ui->comboBox_itemMenu->setModel(menuAdic);
    // The code comes from the entry chosen or the entry edited, and the
    // original price only through the promotion box.
    ui->lineEdit_precoOriginal_2->setEnabled(false);
    ui->lineEdit_id_2->setEnabled(false);
    // The second argument is the value iFood reads and writes: editValue() finds the entry by it
    // and the send slot puts it in the body, so only the label may be reworded freely.
    ui->comboBox_disponivel_2->addItem(QStringLiteral("Disponível"), QStringLiteral("AVAILABLE"));
    ui->comboBox_disponivel_2->addItem(QStringLiteral("Indisponível"), QStringLiteral("UNAVAILABLE"));
    // Filling a combo box does not emit activated(), so the slot is called by hand to load the
    // items of the first menu.
    on_comboBox_itemMenu_activated(0);
}

IfoodEditItem::~IfoodEditItem()
{
    delete ui;
}

// The order must match kDias index by index, since loading and sending both pair box i with
// weekday i.
QList<QCheckBox *> IfoodEditItem::dias() const
{
    return {ui->checkBox_dom_2, ui->checkBox_seg_2, ui->checkBox_ter_2, ui->checkBox_qua_2,
            ui->checkBox_qui_2, ui->checkBox_sex_2, ui->checkBox_sab_2};
}

void IfoodEditItem::initValue(const QString &idItem, const QString &nomeItem)
{
    idMaster = idItem;
    nomeMaster = nomeItem;
    ui->label_nomeItem->setText(QStringLiteral("%1 %2").arg(idMaster, nomeMaster));
}

void IfoodEditItem::editValue(const QString &id, const QString &nome, const QString &descricao, const QString &ordem,
                              const QJsonValue &sku, const QJsonValue &preco, const QJsonArray &sched,
                              const QString &Categoria)
{
    ui->pushButton_item->setText(QStringLiteral("ALTERAR"));
    modoEdit = true;
    catItem = Categoria;
    ui->lineEdit_nomeItem_2->setText(nome);
    ui->lineEdit_descricaoItem_2->setText(descricao);
    ui->lineEdit_id_2->setText(id);
    ui->lineEdit_ordem_2->setText(ordem);
    // The code addresses the entry being edited, so the menu pickers, which would overwrite it,
    // are locked.
    ui->comboBox_filtroItem->setEnabled(false);
    ui->comboBox_itemMenu->setEnabled(false);
    ui->label_nomeItem->setText(QStringLiteral("%1 %2").arg(id, nome));

    // An unknown availability gives index -1, which leaves nothing selected; the send slot then
    // writes null.
    ui->comboBox_disponivel_2->setCurrentIndex(
        ui->comboBox_disponivel_2->findData(Utility::jsontoString(QStringLiteral("availability"), sku)));

    const QJsonObject price = preco.toObject();
    ui->lineEdit_precoPreco_2->setText(duasCasas(price.value(QStringLiteral("value"))));
    // setChecked() does not emit clicked(), so the two prices just loaded are not swapped by the
    // promotion slot.
    if (Utility::jsontoBool(QStringLiteral("promotional"), preco)) {
        ui->lineEdit_precoOriginal_2->setText(duasCasas(price.value(QStringLiteral("originalValue"))));
        ui->checkBox_promocaoPreco_2->setChecked(true);
    }

    const QList<QCheckBox *> boxes = dias();
    // An entry without a schedule counts as sold every day, so all boxes start ticked; otherwise
    // they start clear and only the listed days are ticked. Unknown day names are skipped.
    for (QCheckBox *box : boxes)
        box->setChecked(sched.isEmpty());
    for (const QJsonValue &dia : sched) {
        const int i = kDias.indexOf(dia.toObject().value(QStringLiteral("dayOfWeek")).toString());
        if (i >= 0)
            boxes.at(i)->setChecked(true);
    }
}

void IfoodEditItem::on_comboBox_itemMenu_activated(int index)
{
    const int idMenu = menuAdic->record(index).value(1).toInt();
    if (!QueryUtility::lerItensIfood(idMenu, itensAdic))
        qWarning() << "ifoodedititem: lerItensIfood falhou";
    ui->comboBox_filtroItem->setModel(itensAdic);
    ui->comboBox_filtroItem->setCurrentIndex(0);
}

// Columns are read by position: 0 name, 1 description, 2 code, 4 price. A change to the query in
// lerItensIfood must keep them.
void IfoodEditItem::on_comboBox_filtroItem_activated(int index)
{
    const QSqlRecord row = itensAdic->record(index);
    ui->lineEdit_nomeItem_2->setText(row.value(0).toString());
    ui->lineEdit_descricaoItem_2->setText(row.value(1).toString());
    ui->lineEdit_id_2->setText(row.value(2).toString());
    Utility::mostrarValor(ui->lineEdit_precoPreco_2, Money::fromVariant(row.value(4)));
    for (QCheckBox *box : dias())
        box->setChecked(true);
}

// Ticking moves the price to the original field and leaves room for the promotional one: 30,00
// becomes the original and 24,90 can be typed. Unticking restores 30,00 and drops 24,90.
void IfoodEditItem::on_checkBox_promocaoPreco_2_clicked(bool checked)
{
    if (checked) {
        ui->lineEdit_precoOriginal_2->setText(ui->lineEdit_precoPreco_2->text());
        ui->lineEdit_precoPreco_2->clear();
    } else {
        ui->lineEdit_precoPreco_2->setText(ui->lineEdit_precoOriginal_2->text());
        ui->lineEdit_precoOriginal_2->clear();
    }
}

void IfoodEditItem::on_pushButton_limparItem_clicked()
{
    ui->lineEdit_id_2->clear();
    ui->lineEdit_ordem_2->clear();
    ui->lineEdit_nomeItem_2->clear();
    ui->lineEdit_descricaoItem_2->clear();
    ui->lineEdit_precoPreco_2->clear();
    ui->checkBox_promocaoPreco_2->setChecked(false);
    ui->pushButton_item->setText(QStringLiteral("Novo"));
}

void IfoodEditItem::on_pushButton_foto_clicked()
{
    // Only the path is kept here; the edit requests receive it on sending.
    fileName = Utility::openFileName(this, QStringLiteral("Abrir Jpeg file"), QDir::currentPath(),
                                     QStringLiteral("JPG (*.jpg)"));
}

void IfoodEditItem::on_pushButton_item_clicked()
{
    QJsonObject body;
    body.insert(QStringLiteral("merchantId"), ifood_merchantid);
    const QVariant disponivel = ui->comboBox_disponivel_2->currentData();
    body.insert(QStringLiteral("availability"),
                disponivel.isValid() ? QJsonValue(disponivel.toString()) : QJsonValue(QJsonValue::Null));
    body.insert(QStringLiteral("name"), ui->lineEdit_nomeItem_2->text());
    body.insert(QStringLiteral("description"), ui->lineEdit_descricaoItem_2->text());

    const QString codigo = ui->lineEdit_id_2->text();
    if (codigo.isEmpty()) {
        Utility::information(this, kTitulo, QStringLiteral("ID Vazio!!!"));
        return;
    }
    // Prices go as decimal text; "12,90" as typed in the shop's form is
    // sent as "12.90", and text that is no price is not sent at all.
    const bool promocao = ui->checkBox_promocaoPreco_2->isChecked();
    QString motivo;
    // The reason shown is that of the first price that fails: the original price may write to
    // motivo only when the first one parsed. Without a promotion the original is a plain zero,
    // which passes the check below.
    const std::optional<Money> valor = Money::parse(ui->lineEdit_precoPreco_2->text(), &motivo);
    const std::optional<Money> original =
        promocao ? Money::parse(ui->lineEdit_precoOriginal_2->text(), valor ? &motivo : nullptr)
                 : std::optional<Money>(Money());
    if (!valor || !original || valor->isNegative() || original->isNegative()) {
        Utility::information(this, kTitulo,
                             motivo.isEmpty() ? QStringLiteral("Preço inválido!")
                                              : QStringLiteral("Preço inválido!\n") + motivo);
        return;
    }

    QJsonArray schedules;
    const QList<QCheckBox *> boxes = dias();
    // With boxes 1 and 6 ticked the array holds MONDAY and SATURDAY. With none ticked it is empty,
    // which editValue() would show as every day.
    for (int i = 0; i < boxes.size(); ++i)
        if (boxes.at(i)->isChecked())
            schedules.append(QJsonObject{{QStringLiteral("dayOfWeek"), kDias.at(i)}});
    body.insert(QStringLiteral("schedules"), schedules);
    body.insert(QStringLiteral("order"), ui->lineEdit_ordem_2->text());
    QJsonObject price;
    price.insert(QStringLiteral("promotional"), promocao);
    if (promocao)
        price.insert(QStringLiteral("originalValue"), original->toPlain());
    price.insert(QStringLiteral("value"), valor->toPlain());
    body.insert(QStringLiteral("price"), price);
    body.insert(QStringLiteral("externalCode"), codigo);

    // Asked for only after the form has passed its checks, so a refused form causes no request.
    iFood_token = Utility::iFood_getToken2(iFood_token, &ifood_expira, ifood_clientid, ifood_clientsecret,
                                           ifood_username, ifood_password, ifood_hostname);
    const QJsonDocument doc(body);
    if (modoEdit) {
        // The request functions return true on failure. An empty catItem means an item, any other
        // value a complement.
        const bool falhou = catItem.isEmpty()
            ? Utility::iFood_editItem(codigo, doc, iFood_token, fileName, catItem)
            : Utility::iFood_editComplement(codigo, doc, iFood_token, fileName, catItem);
        if (falhou)
            Utility::critical(this, kTitulo, QStringLiteral("Erro no iFood para edição do item"));
    } else if (Utility::iFood_addItem(doc, iFood_token)) {
        // Nothing was created: no code goes back, so nothing is linked.
        Utility::critical(this, kTitulo, QStringLiteral("Erro no iFood para criação do item"));
    } else {
        // A non-empty code tells the caller that the entry exists and can be linked.
        codPDV = codigo;
        ordemItem = ui->lineEdit_ordem_2->text();
    }
    close();
}
