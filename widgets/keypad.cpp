#include "widgets/keypad.h"
#include "ui_keypad.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QShortcutEvent>

#include <cfloat>
#include <cmath>

Keypad::Keypad(QWidget *parent)
    : QDialog(parent), ui(new Ui::Keypad)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    // A key's shortcut normally "animates" the button for 100 ms and ignores
    // the same key again meanwhile, so "100" typed at speed became "10".
    // The keys are pressed here at once instead, one press per key typed.
    const QList<QAbstractButton *> keys = findChildren<QAbstractButton *>();
    for (QAbstractButton *key : keys)
        key->installEventFilter(this);
}

bool Keypad::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Shortcut) {
        auto *key = qobject_cast<QAbstractButton *>(watched);
        if (key && !static_cast<QShortcutEvent *>(event)->isAmbiguous()) {
            if (key->isEnabled())
                key->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Keypad::keyPressEvent(QKeyEvent *event)
{
    // The keypad's Enter key has its shortcut; the main keyboard's Return
    // confirms the same way.
    if (event->key() == Qt::Key_Return && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        on_pushButtonKeyEnter_clicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

Keypad::~Keypad()
{
    delete ui;
}

void Keypad::SetValues(double *numero)
{
    resultado = numero;
    number = (numero && *numero != 0) ? QString::number(*numero, 'f', 2) : QString();
    ShowNumber();
}

void Keypad::SetValues(Money valor)
{
    resultado = nullptr;
    number = valor.isZero() ? QString() : valor.toPlain();
    ShowNumber();
}

std::optional<Money> Keypad::amount() const
{
    if (number.isEmpty() || number == QLatin1String("0"))
        return Money();
    return Money::fromPlain(number);
}

void Keypad::initString(QString str)
{
    writeResult(str.toDouble());
    number = str;
    ShowNumber();
}

QString Keypad::readString()
{
    return number == QLatin1String("0") ? QString() : number;
}

void Keypad::writeResult(double numero)
{
    // Without SetValues there is no place to write to.
    if (resultado)
        *resultado = numero;
}

void Keypad::appendDigit(QChar digit)
{
    number.append(digit);
    ShowNumber();
}

void Keypad::on_pushButtonKey0_clicked()
{
    // A number never starts with a typed zero: a fraction begins with the point.
    if (!number.isEmpty())
        number.append(QLatin1Char('0'));
    ShowNumber();
}

void Keypad::on_pushButtonKey1_clicked() { appendDigit(QLatin1Char('1')); }
void Keypad::on_pushButtonKey2_clicked() { appendDigit(QLatin1Char('2')); }
void Keypad::on_pushButtonKey3_clicked() { appendDigit(QLatin1Char('3')); }
void Keypad::on_pushButtonKey4_clicked() { appendDigit(QLatin1Char('4')); }
void Keypad::on_pushButtonKey5_clicked() { appendDigit(QLatin1Char('5')); }
void Keypad::on_pushButtonKey6_clicked() { appendDigit(QLatin1Char('6')); }
void Keypad::on_pushButtonKey7_clicked() { appendDigit(QLatin1Char('7')); }
void Keypad::on_pushButtonKey8_clicked() { appendDigit(QLatin1Char('8')); }
void Keypad::on_pushButtonKey9_clicked() { appendDigit(QLatin1Char('9')); }

void Keypad::on_pushButtonKeyAC_clicked()
{
    number.clear();
    ShowNumber();
}

void Keypad::on_pushButtonKeyBack_clicked()
{
    // A single character is left alone; AC clears it.
    if (number.size() >= 2) {
        number.chop(1);
        if (number.endsWith(QLatin1Char('.')))
            number.chop(1);
        if (number == QLatin1String("-"))
            number.clear();
    }
    ShowNumber();
}

void Keypad::on_pushButtonKeyDot_clicked()
{
    if (!number.contains(QLatin1Char('.')))
        number.append(number.isEmpty() ? QStringLiteral("0.") : QStringLiteral("."));
    ShowNumber();
}

void Keypad::on_pushButtonKeyComma_clicked()
{
    // The value is always written with a point.
    on_pushButtonKeyDot_clicked();
}

void Keypad::on_pushButtonKeyReturn_clicked()
{
    if (number.startsWith(QLatin1Char('-')))
        number.remove(0, 1);
    else
        number.prepend(QLatin1Char('-'));
    ShowNumber();
}

void Keypad::on_pushButtonKeyEnter_clicked()
{
    if (number.isEmpty())
        number = QStringLiteral("0");
    bool ok = false;
    const double numero = number.toDouble(&ok);
    // Past what a float holds the keypad has always refused the text: some
    // callers keep the number in one, where it would not fit.
    ok = ok && std::fabs(numero) <= FLT_MAX;
    writeResult(ok ? numero : 0);
    if (ok)
        accept(); // callers tell a typed value from a cancelled keypad
}

void Keypad::ShowNumber()
{
    ui->lcdNumber->display(number);
}
