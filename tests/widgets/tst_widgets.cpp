/*
 * Exercises the widgets of a shop program through Qt Test: delegates that turn stored values into
 * text or a row colour, cell editors, a keypad, a calendar, input dialogs, and helpers that read
 * and show amounts. Most tests come in pairs, a table of rows and a function that fetches one row,
 * drives the real widget and compares what it shows with what it hands back. The clock is pinned
 * and the global shop type saved before each row, then both are reset after it, so rows do not
 * depend on the day or on each other. Modal dialogs are driven by a callback registered before
 * exec(), because exec() blocks until the dialog closes.
 */
#include "app/clock.h"
#include "app/globals.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "widgets/calendario.h"
#include "widgets/delegates/calculatrocodelegate.h"
#include "widgets/delegates/colordeadlinedelegate.h"
#include "widgets/delegates/colordelegate.h"
#include "widgets/delegates/colororderdelegate.h"
#include "widgets/delegates/colorquantdelegate.h"
#include "widgets/delegates/custoporcaodelegate.h"
#include "widgets/delegates/dateformatdelegate.h"
#include "widgets/delegates/descricaodelegate.h"
#include "widgets/delegates/embalagemcolumdelegate.h"
#include "widgets/delegates/formathourcolumn.h"
#include "widgets/delegates/hourformatdelegate.h"
#include "widgets/delegates/jobfunctioncolumndelegate.h"
#include "widgets/delegates/lineeditdelegate.h"
#include "widgets/delegates/modocupomdelegate.h"
#include "widgets/delegates/modopagtodelegate.h"
#include "widgets/delegates/ncmsatdelegate.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/delegates/numeropedidodelegate.h"
#include "widgets/delegates/prtnamedelegate.h"
#include "widgets/delegates/quantcupomdelegate.h"
#include "widgets/delegates/scheduledelegate.h"
#include "widgets/delegates/spinboxdelegate.h"
#include "widgets/delegates/statusformatdelegate.h"
#include "widgets/delegates/timeformatdelegate.h"
#include "widgets/delegates/weekdaydelegate.h"
#include "widgets/amountfields.h"
#include "widgets/windowplacement.h"
#include "widgets/digitarvalor.h"
#include "widgets/keypad.h"
#include "widgets/lerstring.h"
#include "widgets/linhaslidas.h"

#include <QCalendarWidget>
#include <QImage>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>
#include <memory>

namespace {
// A Wednesday afternoon; the coming Sunday is the 20th.
const QDateTime kNow(QDate(2026, 12, 16), QTime(14, 30, 0));
// Seconds relative to the pinned time, negative for the past: at(-90) is 14:28:30. The qint64
// result matters because epoch seconds past January 2038 do not fit in 32 bits.
qint64 at(int secondsFromNow) { return kNow.toSecsSinceEpoch() + secondsFromNow; }
qint64 local(int y, int m, int d, int h, int min, int s = 0)
{
    // Builds the moment in the machine's own time zone. Expected texts such as "14:30" therefore
    // hold in whatever zone the tests run, as long as the delegate formats in local time too.
    return QDateTime(QDate(y, m, d), QTime(h, min, s)).toSecsSinceEpoch();
}

// Maps the short name in a data row to a fresh delegate, owned by the caller. An unknown name
// gives null, which the test turns into a failed row instead of a crash, so a new delegate needs a
// line here before its rows can run.
std::unique_ptr<QStyledItemDelegate> displayDelegate(const QString &name)
{
    if (name == "NumberFormat") return std::make_unique<NumberFormatDelegate>(nullptr);
    if (name == "CustoPorcao") return std::make_unique<CustoPorcaoDelegate>(nullptr, nullptr);
    if (name == "TimeFormat") return std::make_unique<TimeFormatDelegate>(nullptr);
    if (name == "JobFunction") return std::make_unique<JobFunctionColumnDelegate>(nullptr);
    if (name == "DateFormat") return std::make_unique<DateFormatDelegate>(nullptr);
    if (name == "ModoPagto") return std::make_unique<ModoPagtoDelegate>(nullptr);
    if (name == "FormatHour") return std::make_unique<FormatHourColumn>(nullptr);
    if (name == "Status") return std::make_unique<StatusFormatDelegate>(nullptr);
    if (name == "HourFormat") return std::make_unique<HourFormatDelegate>(nullptr);
    if (name == "Embalagem") return std::make_unique<EmbalagemColumDelegate>(nullptr);
    if (name == "NumeroPedido") return std::make_unique<NumeroPedidoDelegate>(nullptr);
    if (name == "PrtName") return std::make_unique<PrtNameDelegate>(nullptr);
    if (name == "WeekDay") return std::make_unique<WeekDayDelegate>(nullptr);
    if (name == "ModoCupom") return std::make_unique<ModoCupomDelegate>(nullptr);
    if (name == "QuantCupom") return std::make_unique<QuantCupomDelegate>(nullptr);
    if (name == "Descricao") return std::make_unique<DescricaoDelegate>(nullptr, 3);
    return nullptr;
}

// The same lookup for delegates derived from QItemDelegate, tested by what they paint instead of
// by displayText(). The two base classes are unrelated siblings, hence two functions.
std::unique_ptr<QItemDelegate> paintDelegate(const QString &name)
{
    // The numbers are the columns the delegate reads, start and deadline. The table rows must put
    // their values in the same places.
    if (name == "Color") return std::make_unique<ColorDelegate>(nullptr, 0, 1);
    if (name == "ColorQuant") return std::make_unique<ColorQuantDelegate>(nullptr);
    if (name == "NCMSat") return std::make_unique<NCMSatDelegate>(nullptr);
    if (name == "ColorDeadLine") return std::make_unique<ColorDeadLineDelegate>(nullptr);
    if (name == "ColorOrder") return std::make_unique<ColorOrderDelegate>(nullptr);
    if (name == "Schedule") return std::make_unique<ScheduleDelegate>(nullptr, 0, 1);
    return nullptr;
}

// The colour a paint delegate gives a cell of a row holding these values.
QColor paintedColour(QItemDelegate *delegate, const QVariantList &row)
{
    // Ten columns, so that column 9 stays empty as long as a row brings at most nine values. A
    // tenth value would put text in the very cell that is painted and sampled.
    QStandardItemModel model(1, 10);
    for (int c = 0; c < row.size(); ++c)
        model.setData(model.index(0, c), row.at(c));
    // The cell fills the whole image, so the pixel read at (30, 10) lies in its middle.
    QImage image(60, 20, QImage::Format_ARGB32);
    // White is none of the expected colours, so a delegate that paints no background fails its row
    // instead of passing on leftover memory.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read. An active painter may still
        // hold drawing back, and the image must not be used as a finished picture until it is
        // done.
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        // Enabled but neither selected nor focused, so no selection highlight or focus frame
        // covers the row colour.
        option.state = QStyle::State_Enabled;
        delegate->paint(&painter, option, model.index(0, 9)); // an empty cell: nothing drawn over the fill
    }
    return QColor(image.pixel(30, 10));
}

// Finds a key by object name, for example "Dot" gives pushButtonKeyDot. The result is null when no
// such button exists, so table-driven callers check it before clicking.
QPushButton *key(Keypad *pad, const QString &name)
{
    return pad->findChild<QPushButton *>(QStringLiteral("pushButtonKey") + name);
}
} // namespace

class TestWidgets : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around every data row, not just once per test function.
    void init();
    void cleanup();

    // Qt Test pairs a function with its table by the _data suffix alone. Renaming one without the
    // other leaves the test without its rows.
    void displayText_data();
    void displayText();
    void dateFormatFollowsShopType();
    void paintColour_data();
    void paintColour();
    void colourShowsInTheView();
    void spinBoxEditor_data();
    void spinBoxEditor();
    void lineEditEditor();
    void calculaTroco_data();
    void calculaTroco();

    void keypadKeys_data();
    void keypadKeys();
    void keypadShortcuts();
    void keypadTypedAtSpeed_data();
    void keypadTypedAtSpeed();
    void keypadTextModeRunsModally();
    void keypadCloseKeepsLastValue();
    void keypadAmount_data();
    void keypadAmount();

    void calendarPreset_data();
    void calendarPreset();
    void calendarKeyboardMovesWithoutClosing();
    void calendarClickClosesWithClickedDay();
    void calendarRange();

    void lerStringOk();
    void lerStringEscapeGivesEmpty();

    void digitarValor_data();
    void digitarValor();

    void typedAmountField_data();
    void typedAmountField();
    void typedAmountLimits_data();
    void typedAmountLimits();
    void typedRateField_data();
    void typedRateField();
    void amountNeverSetShowsEmpty();
    void amountColumnsGetOneDelegate();
    void windowKeptOnTheScreen_data();
    void windowKeptOnTheScreen();
    void rowsOfALongReadAreReadOnly();

private:
    // Holds the shop type found by init(), so that cleanup() can put it back after a test has
    // changed the global.
    int m_tipoloja = 0;
};

// Pins the time that the relative rows count from, and remembers the global shop type. Without the
// pinned time, rows such as "minutes ago" or "order sunday" would change result with the day of
// the run.
void TestWidgets::init()
{
    Clock::set(kNow);
    m_tipoloja = tipoloja;
}

// Runs after a failed comparison as well, since a failing QCOMPARE just returns from the test
// function. That is why the shop type is restored here and not at the end of each test.
void TestWidgets::cleanup()
{
    Clock::set(QDateTime());
    tipoloja = m_tipoloja;
}

void TestWidgets::displayText_data()
{
    QTest::addColumn<QString>("delegate");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("shopType");
    QTest::addColumn<QString>("expected");

    const QString br = QStringLiteral("pt_BR");
    // Fills in the usual case, Brazilian locale and shop type 0, so that a row names these just
    // where they matter.
    auto row = [&](const char *name, const char *d, const QVariant &v, const QString &expected,
                   const QString &loc = QStringLiteral("pt_BR"), int shop = 0) {
        QTest::newRow(name) << QString::fromLatin1(d) << v << loc << shop << expected;
    };
    // An empty or null value stays blank, while a real zero and text that is no number both show
    // 0,00.
    row("number empty", "NumberFormat", QString(), "");
    row("number null", "NumberFormat", QVariant(), "");
    // Results are padded on the left to ten characters: "1.234,50" has eight, so two spaces come
    // first. The padding is part of the expected text and must be kept when a row is edited.
    row("number br", "NumberFormat", 1234.5, "  1.234,50");
    row("number zero", "NumberFormat", 0, "      0,00");
    // Fourteen characters, beyond the padding width. The width is a minimum, and a long amount
    // must not be cut.
    row("number long kept whole", "NumberFormat", 123456789.5, "123.456.789,50");
    // The half centavo rounds away from zero: -7.125 becomes -7,13. The value is exact in binary,
    // so the row does not hinge on representation error.
    row("number negative", "NumberFormat", -7.125, "     -7,13");
    row("number not numeric", "NumberFormat", "abc", "      0,00");
    // Text is read with comma for thousands and point for decimals whatever the display locale,
    // then written in that locale: "1,234.50" becomes 1.234,50.
    row("number as the database formats it", "NumberFormat", "1,234.50", "  1.234,50");
    row("number decimal text", "NumberFormat", "45.00", "     45,00");
    row("number C locale", "NumberFormat", 1234.5, "   1234.50", "C");
    row("custo empty", "CustoPorcao", QString(), "custo");
    row("custo value", "CustoPorcao", 2.5, "      2,50");
    // Whole minutes from the value to now, truncated towards zero on both sides: 600 s gives 10,
    // 90 s gives 1, and 90 s in the future gives -1, not -2.
    row("minutes ago", "TimeFormat", at(-600), "10");
    row("under a minute", "TimeFormat", at(-59), "0");
    row("minutes truncated", "TimeFormat", at(-90), "1");
    row("future", "TimeFormat", at(120), "-2");
    row("future truncated", "TimeFormat", at(90), "-1");
    row("role admin", "JobFunction", 1, "ADMIN");
    row("role gerente", "JobFunction", 2, "GERENTE");
    row("role entregador", "JobFunction", 16, "ENTREGADOR");
    row("role garcom", "JobFunction", 64, QStringLiteral("GARÇOM"));
    // A role is matched as one whole value, not as a set of bits: 3 is 1 + 2, yet it shows "erro"
    // and not two roles.
    row("role two bits", "JobFunction", 3, "erro");
    row("role zero", "JobFunction", 0, "erro");
    row("role 128", "JobFunction", 128, "erro");
    // Shop type 0 shows a two-digit year with the time. Types 1 and 2 show a four-digit year and
    // no time.
    row("date food shop", "DateFormat", local(2026, 12, 16, 14, 30), "16/12/26 14:30");
    row("date retail shop", "DateFormat", local(2026, 12, 16, 14, 30), "16/12/2026", br, 1);
    row("date retail other type", "DateFormat", local(2026, 12, 16, 14, 30), "16/12/2026", br, 2);
    // The schema's far-future defaults lie beyond 2038.
    row("date 2050 food", "DateFormat", local(2050, 12, 31, 23, 59, 59), "31/12/50 23:59");
    row("date 2050 retail", "DateFormat", local(2050, 12, 31, 23, 59, 59), "31/12/2050", br, 1);
    // The same timestamp arriving as a string of digits must convert through 64 bits too, not just
    // the integer form.
    row("date 2050 as text", "DateFormat", QString::number(local(2050, 12, 31, 23, 59, 59)), "31/12/2050", br, 1);
    row("pagto open", "ModoPagto", 0, "ABERTO");
    row("pagto cash", "ModoPagto", 1, "DINHEIRO");
    row("pagto card", "ModoPagto", 2, QStringLiteral("CARTÃO"));
    row("pagto cheque", "ModoPagto", 4, "CHEQUE");
    row("pagto several", "ModoPagto", 16, QStringLiteral("VÁRIOS"));
    row("pagto online", "ModoPagto", 32, "PAGO ONLINE");
    row("pagto caderno", "ModoPagto", 64, "CADERNO");
    row("pagto carne", "ModoPagto", 128, "CARNE");
    // 48 is 16 + 32, both known on their own, but the combination matches neither and falls back
    // to the text for 0.
    row("pagto two bits", "ModoPagto", 48, "ABERTO");
    // Up to and including now, the time stands alone. From one second later, the day and month
    // come first.
    row("hour now", "FormatHour", at(0), "14:30");
    row("hour past", "FormatHour", at(-3600), "13:30");
    // A past day gets no date either, so yesterday at 14:30 reads the same as today at 14:30.
    row("hour yesterday", "FormatHour", at(-86400), "14:30");
    row("hour next minute", "FormatHour", at(60), "16/12 14:31");
    row("hour next second", "FormatHour", at(1), "16/12 14:30");
    row("hour 2050", "FormatHour", local(2050, 12, 31, 23, 59, 59), "31/12 23:59");
    // 32384 includes the bits 128 and 8192, which have texts of their own further down. The whole
    // value must therefore be compared, not its bits.
    row("status ifood queue", "Status", 32384, "CANC IFOOD");
    row("status entrada", "Status", 1, "ENTRADA");
    row("status out", "Status", 8, "SAIU PARA ENTREGA");
    row("status integracao", "Status", 128, QStringLiteral("INTEGRAÇÂO"));
    row("status carne", "Status", 256, "CARNE");
    row("status canc req", "Status", 8192, "CANC. REQ.");
    row("status zero", "Status", 0, "");
    // A value without a text shows blank: 3 does not fall back to the text of 1.
    row("status three", "Status", 3, "");
    // Zero, negative and empty all mean no time here. Formatting them would show an hour around
    // the start of 1970.
    row("hour zero", "HourFormat", 0, "");
    row("hour negative", "HourFormat", -5, "");
    row("hour empty", "HourFormat", QVariant(), "");
    row("hour value", "HourFormat", local(2026, 12, 16, 9, 5), "09:05");
    row("hour 2050 value", "HourFormat", local(2050, 12, 31, 23, 59, 59), "23:59");
    row("packing take-away", "Embalagem", 1, "Viagem");
    row("packing delivery", "Embalagem", 2, "Entrega");
    row("packing none", "Embalagem", 0, "");
    row("packing other", "Embalagem", 3, "");
    // The number is shown modulo 1000, with a remainder of 0 shown as 1000: 1234 gives 234, 2005
    // gives 5, and both 1000 and 0 give 1000.
    row("order 1234", "NumeroPedido", 1234, "234");
    row("order 1000", "NumeroPedido", 1000, "1000");
    row("order 0", "NumeroPedido", 0, "1000");
    row("order 7", "NumeroPedido", 7, "7");
    row("order 2005", "NumeroPedido", 2005, "5");
    row("printer empty", "PrtName", QString(), "");
    // Four bits, 1 Cupom, 2 Chapa, 4 Cozinha and 8 Bebidas, fill four slots joined by single
    // spaces. An unset bit leaves its slot empty but keeps the spaces: 5 gives "Cupom", two
    // spaces, "Cozinha" and one trailing space.
    row("printer 5", "PrtName", 5, "Cupom  Cozinha ");
    // With no bit set the three joining spaces remain, unlike the empty value above, which gives
    // an empty text.
    row("printer 0", "PrtName", 0, "   ");
    row("printer all", "PrtName", 15, "Cupom Chapa Cozinha Bebidas");
    row("printer 10", "PrtName", 10, " Chapa  Bebidas");
    row("week all", "WeekDay", 127, "SEG|TER|QUA|QUI|SEX|SAB|DOM");
    // One bit per day from Monday at 1 to Sunday at 64, so 65 is 1 + 64. Just the days present are
    // joined, with no empty slots as in the printer names.
    row("week mon sun", "WeekDay", 65, "SEG|DOM");
    row("week above", "WeekDay", 128, "");
    row("week none", "WeekDay", 0, "");
    // Bits above 64 are ignored: 256 adds nothing to the 16 for Friday.
    row("week fri with high bit", "WeekDay", 16 + 256, "SEX");
    row("coupon percent", "ModoCupom", 1, "(%)");
    row("coupon reais", "ModoCupom", 2, "(R$)");
    // Only 1 and 2 have their own text. The other values tested, zero and empty included, fall to
    // the same default.
    row("coupon 3", "ModoCupom", 3, "1a Compra");
    row("coupon 0", "ModoCupom", 0, "1a Compra");
    row("coupon empty", "ModoCupom", QVariant(), "1a Compra");
    row("quantity unlimited", "QuantCupom", -1, "Ilimitado");
    row("quantity 0", "QuantCupom", 0, "0");
    row("quantity 12", "QuantCupom", 12, "12");
    // The text is the delegate's own name and ignores the value: 42 appears nowhere in it.
    row("descricao", "Descricao", 42, "DescricaoDelegate");
}

void TestWidgets::displayText()
{
    QFETCH(QString, delegate);
    QFETCH(QVariant, value);
    QFETCH(QString, locale);
    QFETCH(int, shopType);
    QFETCH(QString, expected);
    // Set on every row, including those that leave it at 0, so a row's result never rests on the
    // shop type the process started with.
    tipoloja = shopType;
    auto d = displayDelegate(delegate);
    QVERIFY(d);
    // displayText() is called directly. It needs no view or model, which is why these delegates
    // can be built with a null parent.
    QCOMPARE(d->displayText(value, QLocale(locale)), expected);
}

void TestWidgets::dateFormatFollowsShopType()
{
    // One delegate lives through all three changes. This holds it to reading the shop type on each
    // call; a value cached in the constructor would fail the second comparison.
    DateFormatDelegate d(nullptr);
    const qint64 when = local(2026, 3, 5, 8, 7);
    tipoloja = 0;
    QCOMPARE(d.displayText(when, QLocale()), QStringLiteral("05/03/26 08:07"));
    tipoloja = 1;
    QCOMPARE(d.displayText(when, QLocale()), QStringLiteral("05/03/2026"));
    tipoloja = 0;
    QCOMPARE(d.displayText(when, QLocale()), QStringLiteral("05/03/26 08:07"));
}

void TestWidgets::paintColour_data()
{
    QTest::addColumn<QString>("delegate");
    QTest::addColumn<QVariantList>("row");
    QTest::addColumn<QString>("colour");

    auto row = [](const char *name, const char *d, const QVariantList &values, const char *colour) {
        QTest::newRow(name) << QString::fromLatin1(d) << values << QString::fromLatin1(colour);
    };
    // ColorDelegate: start in column 0, deadline in column 1.
    row("deadline no span", "Color", {at(0), at(0)}, "red");
    // The colour follows the share of the span already used: 50 of 100 seconds gives yellow, 49
    // stays light green, 84 is still yellow and 85 turns red. The rows sit on both sides of each
    // limit.
    row("deadline half used", "Color", {at(-50), at(50)}, "yellow");
    row("deadline 49", "Color", {at(-49), at(51)}, "lightgreen");
    row("deadline 84", "Color", {at(-84), at(16)}, "yellow");
    row("deadline 85", "Color", {at(-85), at(15)}, "red");
    // Now lies before the start, so the elapsed time is negative and counts as nothing used.
    row("deadline not started", "Color", {at(10), at(110)}, "lightgreen");
    // 200 seconds elapsed of a 100-second span: a share above 100% stays red.
    row("deadline past", "Color", {at(-200), at(-100)}, "red");
    row("deadline 2050", "Color", {at(-10), local(2050, 12, 31, 23, 59, 59)}, "lightgreen");
    // ColorQuantDelegate: minimum, optimum and quantity in columns 6 to 8.
    const QVariant e;
    // The empty values fill columns 0 to 5 so that 2, 5 and 6 land in columns 6, 7 and 8. Both
    // limits are strict: a quantity equal to the optimum is yellow, and one equal to the minimum
    // is red.
    row("stock above optimum", "ColorQuant", {e, e, e, e, e, e, 2, 5, 6}, "lightgreen");
    row("stock at optimum", "ColorQuant", {e, e, e, e, e, e, 2, 5, 5}, "yellow");
    row("stock above minimum", "ColorQuant", {e, e, e, e, e, e, 2, 5, 3}, "yellow");
    row("stock at minimum", "ColorQuant", {e, e, e, e, e, e, 2, 5, 2}, "red");
    // A fractional quantity: read as an integer it would lose its half.
    row("stock below minimum", "ColorQuant", {e, e, e, e, e, e, 2, 5, 0.5}, "red");
    // The value tested sits in column 6, where an empty string counts as missing.
    row("ncm missing", "NCMSat", {e, e, e, e, e, e, ""}, "red");
    row("ncm present", "NCMSat", {e, e, e, e, e, e, "21069090"}, "green");
    // Compared by day, not by time: 08:00 is already past at 14:30 but still the same day, while
    // 23:59 the evening before is red.
    row("due earlier today", "ColorDeadLine", {local(2026, 12, 16, 8, 0)}, "lightgreen");
    row("due yesterday 23:59", "ColorDeadLine", {local(2026, 12, 15, 23, 59)}, "red");
    row("due tomorrow", "ColorDeadLine", {local(2026, 12, 17, 0, 0)}, "lightgreen");
    row("due 2050", "ColorDeadLine", {local(2050, 12, 31, 23, 59, 59)}, "lightgreen");
    // Column 2 holds the date. Earlier than today is red, today up to the end of the coming Sunday
    // is yellow, and midnight on Monday the 21st begins green.
    row("order yesterday", "ColorOrder", {e, e, local(2026, 12, 15, 12, 0)}, "red");
    row("order today", "ColorOrder", {e, e, local(2026, 12, 16, 0, 0)}, "yellow");
    row("order sunday", "ColorOrder", {e, e, local(2026, 12, 20, 23, 59)}, "yellow");
    row("order next monday", "ColorOrder", {e, e, local(2026, 12, 21, 0, 0)}, "green");
    // ScheduleDelegate: scheduled time in column 0, status in column 1.
    row("scheduled ahead", "Schedule", {at(60), 1024}, "red");
    // Red needs a time strictly later than now, so a schedule due this very second is already
    // light green.
    row("scheduled passed", "Schedule", {at(-60), 1024}, "lightgreen");
    row("scheduled now", "Schedule", {at(0), 1024}, "lightgreen");
    // Status 128 and 4096 stay light green even with the time ahead. They are matched as whole
    // values: 129 contains the bit 128 and still turns red.
    row("scheduled ahead integration", "Schedule", {at(60), 128}, "lightgreen");
    row("scheduled ahead integr agend", "Schedule", {at(60), 4096}, "lightgreen");
    row("scheduled ahead 129", "Schedule", {at(60), 129}, "red");
    // A time of zero, like an empty one, is not later than now, so a row without a schedule is not
    // marked.
    row("scheduled zero", "Schedule", {0, 1024}, "lightgreen");
    row("scheduled empty", "Schedule", {e, 1024}, "lightgreen");
    row("scheduled 2050", "Schedule", {local(2050, 12, 31, 23, 59, 59), 1024}, "red");
}

void TestWidgets::paintColour()
{
    QFETCH(QString, delegate);
    QFETCH(QVariantList, row);
    QFETCH(QString, colour);
    auto d = paintDelegate(delegate);
    QVERIFY(d);
    // Comparing the "#rrggbb" names leaves out the alpha and the internal form of QColor, in which
    // a named colour and one read from a pixel may differ.
    QCOMPARE(paintedColour(d.get(), row).name(), QColor(colour).name());
}

void TestWidgets::colourShowsInTheView()
{
    // Installed on a whole view, the row colour reaches every cell.
    QStandardItemModel model(1, 2);
    model.setData(model.index(0, 0), at(60));
    model.setData(model.index(0, 1), 1024);
    QTableView view;
    view.setModel(&model);
    // The delegate is a child of the view but lives on the stack. Declared after the view, it is
    // destroyed first and leaves the view's child list; in the other order the view would try to
    // delete it.
    ScheduleDelegate delegate(&view, 0, 1);
    view.setItemDelegate(&delegate);
    view.resize(300, 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Grabs the viewport and not the view, because visualRect() gives viewport coordinates.
    // Headers would otherwise shift the sampled pixel.
    const QImage shot = view.viewport()->grab().toImage();
    const QRect cell = view.visualRect(model.index(0, 1));
    // Samples the status cell, not the one holding the time, so the colour has to come from the
    // row. Two pixels in from the corner keeps clear of the digits.
    QCOMPARE(QColor(shot.pixel(cell.left() + 2, cell.top() + 2)).name(), QColor("red").name());
}

void TestWidgets::spinBoxEditor_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("shown");
    // The editor's range is 1 to 100 and a spin box clamps what it is given: 0 becomes 1, 250
    // becomes 100, and an empty cell, read as 0, also opens at 1.
    QTest::newRow("zero opens at 1") << QVariant(0) << 1;
    QTest::newRow("in range") << QVariant(7) << 7;
    QTest::newRow("above range") << QVariant(250) << 100;
    QTest::newRow("empty") << QVariant() << 1;
}

// Walks through the calls a view makes during an edit, in their order: create, fill, place, write
// back.
void TestWidgets::spinBoxEditor()
{
    QFETCH(QVariant, stored);
    QFETCH(int, shown);
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), stored);
    SpinBoxDelegate delegate;
    QWidget parent;
    QStyleOptionViewItem option;
    option.rect = QRect(3, 4, 50, 20);
    // The editor has a parent and a unique_ptr owner. It is declared after the parent and so dies
    // first, which removes it from the parent's children and avoids a second delete.
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, option, model.index(0, 0)));
    auto *spin = qobject_cast<QSpinBox *>(editor.get());
    QVERIFY(spin);
    QCOMPARE(spin->parentWidget(), &parent);
    QVERIFY(!spin->hasFrame());
    QCOMPARE(spin->minimum(), 1);
    QCOMPARE(spin->maximum(), 100);
    delegate.setEditorData(spin, model.index(0, 0));
    QCOMPARE(spin->value(), shown);
    delegate.updateEditorGeometry(spin, option, model.index(0, 0));
    QCOMPARE(spin->geometry(), option.rect);
    delegate.setModelData(spin, &model, model.index(0, 0));
    // Opening and closing the editor untouched still writes the clamped value: a stored 250
    // becomes 100.
    QCOMPARE(model.data(model.index(0, 0), Qt::EditRole).toInt(), shown);
}

void TestWidgets::lineEditEditor()
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QStringLiteral("antes"));
    LineEditDelegate delegate;
    QWidget parent;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 80, 20);
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, option, model.index(0, 0)));
    auto *line = qobject_cast<QLineEdit *>(editor.get());
    QVERIFY(line);
    QVERIFY(!line->hasFrame());
    delegate.setEditorData(line, model.index(0, 0));
    QCOMPARE(line->text(), QStringLiteral("antes"));
    // Stands in for the user's typing. The model must keep the old text until setModelData() is
    // called.
    line->setText(QStringLiteral("depois"));
    delegate.setModelData(line, &model, model.index(0, 0));
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("depois"));
}

void TestWidgets::calculaTroco_data()
{
    QTest::addColumn<double>("due");
    QTest::addColumn<double>("tendered");
    QTest::addColumn<QString>("expected");
    // Text appears just when more was tendered than is due, padded to ten characters. Exact and
    // short payments give ten spaces, not an empty string.
    QTest::newRow("change due") << 10.0 << 20.0 << "      aqui";
    QTest::newRow("exact") << 10.0 << 10.0 << "          ";
    QTest::newRow("short") << 10.0 << 5.0 << "          ";
}

void TestWidgets::calculaTroco()
{
    QFETCH(double, due);
    QFETCH(double, tendered);
    QFETCH(QString, expected);
    QStandardItemModel model(1, 3);
    model.setData(model.index(0, 0), due);
    model.setData(model.index(0, 1), tendered);
    CalculaTrocoDelegate d;
    // The value passed is empty on purpose: the amounts come from columns 0 and 1 of the index's
    // row, which the three-argument form can reach.
    QCOMPARE(d.displayText(QVariant(), QLocale(), model.index(0, 2)), expected);
    // Views call the ordinary text operation, which stays Qt's own.
    const QStyledItemDelegate &base = d;
    QCOMPARE(base.displayText(QStringLiteral("x"), QLocale()), QStringLiteral("x"));
}

// Each row gives the number loaded, the keys pressed, the text then shown, whether the keypad
// closed, and the number left in the caller's variable. Without Enter that variable keeps its
// preset, even when the text has changed.
void TestWidgets::keypadKeys_data()
{
    QTest::addColumn<double>("preset");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<double>("result");

    QTest::newRow("preset enter") << 12.5 << QStringList{"Enter"} << "12.50" << true << 12.5;
    // A preset of zero opens with empty text, and Enter on empty text is accepted as 0.
    QTest::newRow("zero preset enter") << 0.0 << QStringList{"Enter"} << "" << true << 0.0;
    QTest::newRow("leading zero ignored") << 0.0 << QStringList{"0", "0", "5"} << "5" << false << 0.0;
    QTest::newRow("zero after digit") << 0.0 << QStringList{"1", "0"} << "10" << false << 0.0;
    // On empty text the point supplies its own leading zero, while after a minus sign it does not,
    // as the "-." row further down shows.
    QTest::newRow("point on empty") << 0.0 << QStringList{"Dot"} << "0." << false << 0.0;
    // The second point is dropped but the digits after it still count, so 1 . 5 . 2 gives 1.52.
    QTest::newRow("second point ignored") << 0.0 << QStringList{"1", "Dot", "5", "Dot", "2"} << "1.52" << false << 0.0;
    QTest::newRow("comma adds a point") << 0.0 << QStringList{"1", "Comma", "5", "Comma"} << "1.5" << false << 0.0;
    // Removing the 5 would leave "1.", so the now useless point goes in the same step.
    QTest::newRow("back takes the point along") << 0.0 << QStringList{"1", "Dot", "5", "Back"} << "1" << false << 0.0;
    // The key named Return changes the sign, it does not confirm. Back on "-5" clears both
    // characters, so no lone minus is left behind.
    QTest::newRow("back on minus five") << 0.0 << QStringList{"5", "Return", "Back"} << "" << false << 0.0;
    // A single digit does not yield to Back; the AC key empties the text.
    QTest::newRow("back on one digit") << 0.0 << QStringList{"7", "Back"} << "7" << false << 0.0;
    // The preset shows as "12.50". The first Back gives "12.5"; the second removes the 5 and the
    // point with it.
    QTest::newRow("back on preset") << 12.5 << QStringList{"Back", "Back"} << "12" << false << 12.5;
    QTest::newRow("AC") << 3.0 << QStringList{"1", "2", "AC"} << "" << false << 3.0;
    QTest::newRow("sign on empty") << 0.0 << QStringList{"Return"} << "-" << false << 0.0;
    QTest::newRow("sign twice") << 0.0 << QStringList{"5", "Return", "Return"} << "5" << false << 0.0;
    // Text that is no number keeps the keypad open, but the caller's variable is still written:
    // the preset 3.0 ends as 0. A caller must not take the variable as unchanged while the keypad
    // is open.
    QTest::newRow("enter on minus stays") << 3.0 << QStringList{"AC", "Return", "Enter"} << "-" << false << 0.0;
    QTest::newRow("enter on minus point stays") << 3.0 << QStringList{"AC", "Return", "Dot", "Enter"} << "-." << false << 0.0;
    QTest::newRow("enter on 5 point") << 0.0 << QStringList{"5", "Dot", "Enter"} << "5." << true << 5.0;
    QTest::newRow("typed amount") << 0.0 << QStringList{"1", "2", "Dot", "7", "5", "Enter"} << "12.75" << true << 12.75;
    QTest::newRow("negative amount") << 0.0 << QStringList{"3", "Return", "Enter"} << "-3" << true << -3.0;
    // Forty nines are about 1e40, beyond the largest float of roughly 3.4e38. It is handled like
    // unreadable text: the keypad stays open and the variable becomes 0.
    QTest::newRow("beyond float range stays")
        << 3.0 << QStringList{"AC", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9",
                              "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9",
                              "Enter"}
        << QString(40, QLatin1Char('9')) << false << 0.0;
}

void TestWidgets::keypadKeys()
{
    QFETCH(double, preset);
    QFETCH(QStringList, keys);
    QFETCH(QString, text);
    QFETCH(bool, closed);
    QFETCH(double, result);
    Keypad pad;
    double value = preset;
    // The keypad keeps this address and writes through it on Enter, so the variable has to exist
    // for as long as the keypad can be used.
    pad.SetValues(&value);
    pad.show();
    for (const QString &k : keys) {
        QPushButton *button = key(&pad, k);
        QVERIFY2(button, qPrintable(k));
        // click() acts without focus or an active window, so this test does not depend on the
        // window system as the shortcut tests do.
        button->click();
    }
    QCOMPARE(pad.readString(), text);
    QCOMPARE(!pad.isVisible(), closed);
    QCOMPARE(value, result);
}

void TestWidgets::keypadAmount_data()
{
    QTest::addColumn<qint64>("preset");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<qint64>("centavos");
    QTest::newRow("preset kept") << qint64(1250) << QStringList{"Enter"} << "12.50" << true << qint64(1250);
    QTest::newRow("zero preset is empty") << qint64(0) << QStringList{"Enter"} << "" << true << qint64(0);
    // The text "0.1" has one decimal and must read as tenths, giving 10 centavos and not 1.
    QTest::newRow("ten centavos") << qint64(0) << QStringList{"Dot", "1", "Enter"} << "0.1" << true << qint64(10);
    // A float holds 131072,00 here: the centavo must come from the text.
    QTest::newRow("large preset keeps its centavo")
        << qint64(13107201) << QStringList{"Enter"} << "131072.01" << true << qint64(13107201);
    QTest::newRow("large typed keeps its centavo")
        << qint64(0) << QStringList{"2", "0", "0", "0", "0", "0", "0", "Dot", "0", "3", "Enter"} << "2000000.03" << true
        << qint64(200000003);
    // 50.257 is 5025.7 centavos and rounds to 5026. The keypad accepts a third decimal, where the
    // typed amount fields refuse a fraction of a centavo.
    QTest::newRow("third decimal rounds") << qint64(0) << QStringList{"5", "0", "Dot", "2", "5", "7", "Enter"}
                                          << "50.257" << true << qint64(5026);
    // Five centavos below zero: the sign must survive although the whole part is 0.
    QTest::newRow("negative preset") << qint64(-5) << QStringList{"Enter"} << "-0.05" << true << qint64(-5);
    // The keypad has no thousands separator: its point (either key) is the
    // decimal point it shows, so its text is read as such, not as a typed
    // field's Brazilian text.
    QTest::newRow("point then three digits")
        << qint64(0) << QStringList{"1", "Dot", "5", "0", "0", "Enter"} << "1.500" << true << qint64(150);
    QTest::newRow("comma key") << qint64(0) << QStringList{"1", "2", "Comma", "3", "4", "Enter"} << "12.34" << true
                               << qint64(1234);
    QTest::newRow("one thousand five hundred")
        << qint64(0) << QStringList{"1", "5", "0", "0", "Enter"} << "1500" << true << qint64(150000);
}

void TestWidgets::keypadAmount()
{
    QFETCH(qint64, preset);
    QFETCH(QStringList, keys);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(qint64, centavos);
    Keypad pad;
    // The Money form takes no address: the result is fetched with amount() afterwards instead of
    // being written to a variable.
    pad.SetValues(Money::fromCents(preset));
    pad.show();
    for (const QString &k : keys) {
        QPushButton *button = key(&pad, k);
        QVERIFY2(button, qPrintable(k));
        button->click();
    }
    QCOMPARE(pad.readString(), text);
    QCOMPARE(pad.result() == QDialog::Accepted, accepted);
    // Checked first because dereferencing an empty optional in the next line is undefined.
    QVERIFY(pad.amount().has_value());
    QCOMPARE(*pad.amount(), Money::fromCents(centavos));
}

void TestWidgets::keypadShortcuts()
{
    Keypad pad;
    double value = 0;
    pad.SetValues(&value);
    pad.show();
    pad.activateWindow();
    // Shortcuts work just in the active window, so keys sent before activation would be lost.
    QVERIFY(QTest::qWaitForWindowActive(&pad));
    // Keys take no focus, so the shortcuts reach the dialog.
    for (const QPushButton *b : pad.findChildren<QPushButton *>())
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    // A shortcut presses its key; a pause between keys, as a slow typist
    // leaves, changes nothing.
    auto press = [&pad](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // Sent to the window and not to a button, so the press takes the route of a real key,
        // shortcut handling included.
        QTest::keyClick(pad.windowHandle(), k, m);
        QTest::qWait(130);
    };
    press(Qt::Key_4);
    press(Qt::Key_2);
    press(Qt::Key_Comma);
    press(Qt::Key_5);
    press(Qt::Key_7);
    press(Qt::Key_Backspace);
    QCOMPARE(pad.readString(), QStringLiteral("42.5"));
    auto *lcd = pad.findChild<QLCDNumber *>(QStringLiteral("lcdNumber"));
    QVERIFY(lcd);
    QCOMPARE(lcd->digitCount(), 11);
    // The display must follow the text after Backspace: 42.57 has become 42.5 on both.
    QCOMPARE(lcd->value(), 42.5);
    // The number pad's Enter carries the keypad modifier, which a shortcut on plain Enter may not
    // match.
    press(Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(!pad.isVisible());
    QCOMPARE(value, 42.5);
}

void TestWidgets::keypadTypedAtSpeed_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("numberPad");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("result");
    // Keys typed one straight after the other, as a cashier types a float:
    // a repeated key counts every time.
    QTest::newRow("100") << "100" << false << "100" << 100.0;
    QTest::newRow("100 on the number pad") << "100" << true << "100" << 100.0;
    QTest::newRow("1000") << "1000" << false << "1000" << 1000.0;
    // The typed comma shows as a point, and the repeated 5 on each side of it checks that no press
    // is swallowed.
    QTest::newRow("55,55") << "55,55" << false << "55.55" << 55.55;
    QTest::newRow("11.05") << "11.05" << true << "11.05" << 11.05;
}

void TestWidgets::keypadTypedAtSpeed()
{
    QFETCH(QString, typed);
    QFETCH(bool, numberPad);
    QFETCH(QString, text);
    QFETCH(double, result);
    Keypad pad;
    double value = 0;
    pad.SetValues(&value);
    pad.show();
    pad.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&pad));
    const Qt::KeyboardModifiers m = numberPad ? Qt::KeypadModifier : Qt::NoModifier;
    // Qt's key codes for digits, comma and point equal their character codes, so each character
    // converts straight to its key. Letters in lower case would not.
    for (QChar c : typed)
        QTest::keyClick(pad.windowHandle(), Qt::Key(c.unicode()), m);
    QCOMPARE(pad.readString(), text);
    // Digits alone must not close the keypad. Checked before confirming, so that the later closing
    // can be put down to Enter or Return.
    QVERIFY(pad.isVisible());
    // The main keyboard's Return confirms as the keypad's Enter does.
    if (numberPad)
        QTest::keyClick(pad.windowHandle(), Qt::Key_Enter, Qt::KeypadModifier);
    else
        QTest::keyClick(pad.windowHandle(), Qt::Key_Return);
    QVERIFY(!pad.isVisible());
    QCOMPARE(value, result);
}

void TestWidgets::keypadTextModeRunsModally()
{
    Keypad pad;
    double value = 0;
    pad.SetValues(&value);
    // Loads text directly and writes its number through the bound address at once, before a key is
    // pressed. SetValues() comes first so that there is an address to write to.
    pad.initString(QStringLiteral("11987654321"));
    QCOMPARE(value, QStringLiteral("11987654321").toDouble());
    bool driven = false;
    // Registered before exec(), which does not return until the dialog closes. The flag proves
    // that the callback ran and that the dialog was not closed by something else.
    whenModal<Keypad>([&](Keypad *d) {
        driven = true;
        key(d, "Enter")->click();
    });
    pad.setModal(true);
    pad.exec();
    QVERIFY(driven);
    // All eleven digits come back as typed, which lets the keypad take numbers that are not
    // amounts.
    QCOMPARE(pad.readString(), QStringLiteral("11987654321"));
}

void TestWidgets::keypadCloseKeepsLastValue()
{
    // No result code: closing leaves what was last written.
    Keypad pad;
    double value = 8.25;
    pad.SetValues(&value);
    // The key press changes the text from "8.25" to "8.251", and rejecting then leaves the
    // caller's 8.25 alone. The two comparisons after exec() show that text and variable part ways
    // here.
    whenModal<Keypad>([](Keypad *d) {
        key(d, "1")->click();
        d->reject();
    });
    pad.exec();
    QCOMPARE(value, 8.25);
    QCOMPARE(pad.readString(), QStringLiteral("8.251"));
}

void TestWidgets::calendarPreset_data()
{
    QTest::addColumn<qint64>("preset");
    QTest::addColumn<QDate>("selected");
    // Zero stands for no date and opens on the current day, which is the 16th because the clock is
    // pinned.
    QTest::newRow("zero is today") << qint64(0) << QDate(2026, 12, 16);
    // This row and the next lie close to midnight on either side. Taking the date in UTC would
    // move one of them to a neighbouring day in many time zones.
    QTest::newRow("late evening") << local(2026, 5, 9, 23, 30) << QDate(2026, 5, 9);
    QTest::newRow("just after midnight") << local(2026, 5, 10, 0, 5) << QDate(2026, 5, 10);
    QTest::newRow("2050") << local(2050, 12, 31, 23, 59, 59) << QDate(2050, 12, 31);
}

void TestWidgets::calendarPreset()
{
    QFETCH(qint64, preset);
    QFETCH(QDate, selected);
    Calendario cal;
    cal.SetValues(preset);
    QCOMPARE(cal.LerQDate(), selected);
    QCOMPARE(cal.LerObjData(), selected);
    // LerData() gives the start of the selected day: the hour of the preset is dropped, so 23:30
    // comes back as 00:00.
    QCOMPARE(cal.LerData(), QDateTime(selected, QTime(0, 0)).toSecsSinceEpoch());
}

void TestWidgets::calendarKeyboardMovesWithoutClosing()
{
    Calendario cal;
    cal.SetObjData(QDate(2026, 12, 16));
    cal.show();
    cal.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&cal));
    auto *widget = cal.findChild<QCalendarWidget *>(QStringLiteral("calendarWidget"));
    QVERIFY(widget);
    // The days are drawn by a table view inside QCalendarWidget, and that view handles the arrow
    // keys, so the focus has to go there.
    QWidget *grid = widget->findChild<QTableView *>();
    QVERIFY(grid);
    grid->setFocus();
    // Right moves one day to the 17th and Down one week to the 24th.
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Down);
    QVERIFY(cal.isVisible());
    QCOMPARE(cal.LerObjData(), QDate(2026, 12, 24));
}

void TestWidgets::calendarClickClosesWithClickedDay()
{
    Calendario cal;
    cal.SetValues(local(2026, 12, 1, 10, 0));
    whenModal<Calendario>([](Calendario *d) {
        auto *widget = d->findChild<QCalendarWidget *>(QStringLiteral("calendarWidget"));
        // Emits the calendar's clicked signal directly, which avoids working out where the 9th is
        // drawn for the current style and locale.
        QMetaObject::invokeMethod(widget, "clicked", Q_ARG(QDate, QDate(2026, 12, 9)));
    });
    cal.exec();
    QVERIFY(!cal.isVisible());
    QCOMPARE(cal.LerQDate(), QDate(2026, 12, 9));
    // The preset was 10:00 on the 1st. The clicked day replaces both the day and the hour, giving
    // midnight.
    QCOMPARE(cal.LerData(), local(2026, 12, 9, 0, 0));
}

void TestWidgets::calendarRange()
{
    Calendario cal;
    const QDate today(2026, 12, 16);
    cal.setRange(today.addDays(-15), today.addDays(15));
    // Outside the range the date is pulled to the nearest end: the 16th plus 40 days lands on the
    // 31st, 15 days ahead.
    cal.SetObjData(today.addDays(40));
    QCOMPARE(cal.LerObjData(), today.addDays(15));
    cal.SetObjData(today.addDays(-3));
    QCOMPARE(cal.LerObjData(), today.addDays(-3));
}

void TestWidgets::lerStringOk()
{
    LerString dlg;
    // Arguments are the message, the text to start with and the placeholder, which shows through
    // only while the line is empty.
    dlg.SetValues(QStringLiteral("Digite a localização"), QStringLiteral("-23.5,-46.6"), QStringLiteral("lat,long"));
    QCOMPARE(dlg.findChild<QLabel *>(QStringLiteral("label_msg"))->text(), QStringLiteral("Digite a localização"));
    auto *line = dlg.findChild<QLineEdit *>(QStringLiteral("lineEdit_str"));
    QCOMPARE(line->placeholderText(), QStringLiteral("lat,long"));
    QCOMPARE(line->text(), QStringLiteral("-23.5,-46.6"));
    whenModal<LerString>([](LerString *d) {
        d->findChild<QLineEdit *>(QStringLiteral("lineEdit_str"))->setText(QStringLiteral("Rua Nova, 10"));
        d->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
    });
    dlg.exec();
    QCOMPARE(dlg.LerStr(), QStringLiteral("Rua Nova, 10"));
}

void TestWidgets::lerStringEscapeGivesEmpty()
{
    LerString dlg;
    dlg.SetValues(QStringLiteral("Mensagem"), QStringLiteral("preset"), QString());
    // Escape discards the preset as well, so the caller gets an empty string and not the text it
    // passed in.
    whenModal<LerString>([](LerString *d) { QTest::keyClick(d, Qt::Key_Escape); });
    dlg.exec();
    QVERIFY(dlg.LerStr().isEmpty());
}

void TestWidgets::digitarValor_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<qint64>("centavos");
    // The Brazilian form and a whole number are one amount; a dot groups
    // thousands, and a point before the centavos is refused as ambiguous.
    QTest::newRow("point refused") << "12.50" << false << qint64(0);
    QTest::newRow("comma") << "12,50" << true << qint64(1250);
    QTest::newRow("thousands") << "1.500" << true << qint64(150000);
    QTest::newRow("whole") << "12" << true << qint64(1200);
    QTest::newRow("grouped thousands") << "1.234,50" << true << qint64(123450);
    QTest::newRow("letters refused") << "abc" << false << qint64(0);
    QTest::newRow("empty refused") << "" << false << qint64(0);
    // This dialog accepts negative amounts; a caller that cannot use one has to check for itself.
    QTest::newRow("negative") << "-3" << true << qint64(-300);
    // Read to the centavo from the text: as a float these are 0,0999999 and
    // 131072,0 (the centavo lost past 2^17).
    QTest::newRow("ten centavos") << "0,10" << true << qint64(10);
    QTest::newRow("large amount keeps its centavo") << "131.072,01" << true << qint64(13107201);
    QTest::newRow("fraction of a centavo refused") << "0,001" << false << qint64(0);
    QTest::newRow("thousands refused") << "1.234.50" << false << qint64(0);
    QTest::newRow("currency sign") << "R$ 5" << true << qint64(500);
    QTest::newRow("two commas refused") << "1,2,3" << false << qint64(0);
}

void TestWidgets::digitarValor()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(qint64, centavos);
    // Created before the dialog so that it is in place when the click on a refused value brings up
    // a message box.
    MessageRecorder boxes;
    DigitarValor dlg;
    dlg.SetValue(Money::fromCents(750));
    auto *line = dlg.findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    QCOMPARE(line->text(), QStringLiteral("7,50"));
    dlg.show();
    line->setText(typed);
    dlg.findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    QCOMPARE(dlg.ReadFlag(), accepted);
    // Accepting closes the dialog, while a refusal leaves it open for correction.
    QCOMPARE(!dlg.isVisible(), accepted);
    if (accepted) {
        QCOMPARE(boxes.count(), 0);
    } else {
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.messages().at(0).icon, QMessageBox::Critical);
        QCOMPARE(boxes.titles().at(0), QStringLiteral("Entrada de Valor"));
        // The reason follows the request.
        QVERIFY(boxes.texts().at(0).startsWith(QStringLiteral("Favor corrigir valor digitado\n")));
        QVERIFY(boxes.texts().at(0).size() > QStringLiteral("Favor corrigir valor digitado\n").size());
    }
    // After a refusal the value reads as zero, not as the 7,50 it was opened with, so ReadFlag()
    // must be asked before the value is used.
    QCOMPARE(dlg.ReadValue(), Money::fromCents(centavos));
}

void TestWidgets::typedAmountField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("read");
    QTest::addColumn<qint64>("centavos");
    QTest::addColumn<QString>("shown"); // the field after showing what was read
    QTest::newRow("Brazilian") << "10,00" << true << qint64(1000) << "10,00";
    QTest::newRow("whole") << "10" << true << qint64(1000) << "10,00";
    QTest::newRow("one decimal") << "12,5" << true << qint64(1250) << "12,50";
    // A dot groups thousands, as the field shows them.
    QTest::newRow("1.500") << "1.500" << true << qint64(150000) << "1.500,00";
    QTest::newRow("12.345") << "12.345" << true << qint64(1234500) << "12.345,00";
    QTest::newRow("1500,5") << "1500,5" << true << qint64(150050) << "1.500,50";
    QTest::newRow("shown, then its centavos deleted") << "1.500" << true << qint64(150000) << "1.500,00";
    QTest::newRow("point before the centavos") << "10.00" << false << qint64(0) << "";
    QTest::newRow("1.5") << "1.5" << false << qint64(0) << "";
    QTest::newRow("fraction of a centavo") << "0,001" << false << qint64(0) << "";
    QTest::newRow("grouped") << "1.234,56" << true << qint64(123456) << "1.234,56";
    QTest::newRow("currency sign") << "R$ 5,90" << true << qint64(590) << "5,90";
    QTest::newRow("blanks") << "  7,00 " << true << qint64(700) << "7,00";
    QTest::newRow("empty") << "" << false << qint64(0) << "";
    // Text typed behind an amount already in the field must be refused whole; stopping at the
    // first readable part would take it as 5,00.
    QTest::newRow("typed after a pre-fill") << "5,00-1.00" << false << qint64(0) << "";
    QTest::newRow("two commas") << "1,2,3" << false << qint64(0) << "";
    QTest::newRow("letters") << "dez" << false << qint64(0) << "";
}

// What an amount field reads is what it shows again: the field a screen
// fills with a stored amount reads that amount back unchanged.
void TestWidgets::typedAmountField()
{
    QFETCH(QString, typed);
    QFETCH(bool, read);
    QFETCH(qint64, centavos);
    QFETCH(QString, shown);
    QLineEdit campo;
    campo.setText(typed);
    QString motivo;
    const std::optional<Money> valor = Utility::lerValor(&campo, &motivo);
    QCOMPARE(valor.has_value(), read);
    // A refusal says why; a reading says nothing.
    QCOMPARE(motivo.isEmpty(), read);
    if (!read)
        return;
    QCOMPARE(valor->cents(), centavos);
    Utility::mostrarValor(&campo, *valor);
    QCOMPARE(campo.text(), shown);
    // Reads back what was just shown. "1500,5" becomes "1.500,50" and must give 150050 centavos
    // again, or saving an untouched screen would alter the amount.
    QCOMPARE(Utility::lerValor(&campo), valor);
}

// A field that knows its column refuses what lies outside it, with the
// reason, instead of letting the server clamp it.
void TestWidgets::typedAmountLimits_data()
{
    QTest::addColumn<QString>("typed");
    // -1 can serve as the mark for a refusal because the lower limit is zero, so no accepted
    // amount is negative.
    QTest::addColumn<qint64>("centavos"); // -1: refused
    QTest::addColumn<QString>("reason");
    QTest::newRow("inside") << "1.500,00" << qint64(150000) << QString();
    QTest::newRow("zero") << "0" << qint64(0) << QString();
    // Both ends are inclusive: zero and 9999999999 centavos, the largest number of ten digits, are
    // accepted.
    QTest::newRow("the column's largest") << "99.999.999,99" << qint64(9999999999) << QString();
    QTest::newRow("negative") << "-5" << qint64(-1) << "negativo";
    QTest::newRow("past the column") << "99999999999999" << qint64(-1) << "R$ 99.999.999,99";
    // 100.000.000,00 is exactly one centavo above the largest accepted value.
    QTest::newRow("a centavo past it") << "100.000.000" << qint64(-1) << "máximo";
    QTest::newRow("no amount") << "abc" << qint64(-1) << "não é um valor";
}

void TestWidgets::typedAmountLimits()
{
    QFETCH(QString, typed);
    QFETCH(qint64, centavos);
    QFETCH(QString, reason);
    QLineEdit campo;
    campo.setText(typed);
    QString motivo;
    // The limits are zero and the largest amount of a ten-digit column, with two of the digits
    // being centavos: 99.999.999,99.
    const std::optional<Money> valor = Utility::lerValor(&campo, Money(), Money::largestInColumn(10), &motivo);
    QCOMPARE(valor.has_value(), centavos >= 0);
    if (valor)
        QCOMPARE(valor->cents(), centavos);
    // The table holds just a fragment of each message, so the wording around it may change. With
    // no fragment expected, there must be no message at all.
    QVERIFY2(reason.isEmpty() ? motivo.isEmpty() : motivo.contains(reason), qPrintable(motivo));
}

void TestWidgets::typedRateField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("read");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Brazilian") << "10,00" << true << 10.0 << "10,00";
    QTest::newRow("whole") << "10" << true << 10.0 << "10,00";
    // Unlike amounts, a rate takes the point as a decimal separator: "10.00" is 10 here but
    // refused in an amount field.
    QTest::newRow("point") << "10.00" << true << 10.0 << "10,00";
    QTest::newRow("fraction") << "2,5" << true << 2.5 << "2,50";
    QTest::newRow("no whole part") << ",5" << true << 0.5 << "0,50";
    QTest::newRow("blanks") << " 7 " << true << 7.0 << "7,00";
    QTest::newRow("negative") << "-1" << true << -1.0 << "-1,00";
    QTest::newRow("empty") << "" << false << 0.0 << "";
    QTest::newRow("percent sign") << "10%" << false << 0.0 << "";
    // Comma and point both mark decimals in a rate, so there is no grouping and a text with both
    // is refused.
    QTest::newRow("two separators") << "1.000,5" << false << 0.0 << "";
    QTest::newRow("exponent") << "1e3" << false << 0.0 << "";
    QTest::newRow("infinity") << "inf" << false << 0.0 << "";
}

void TestWidgets::typedRateField()
{
    QFETCH(QString, typed);
    QFETCH(bool, read);
    QFETCH(double, rate);
    QFETCH(QString, shown);
    QLineEdit campo;
    campo.setText(typed);
    const std::optional<double> lido = Utility::lerPercentual(&campo);
    QCOMPARE(lido.has_value(), read);
    if (!read)
        return;
    QCOMPARE(*lido, rate);
    Utility::mostrarPercentual(&campo, *lido);
    QCOMPARE(campo.text(), shown);
    // The shown form, for example "2,50" for a typed "2,5", must read back as the same rate.
    QCOMPARE(Utility::lerPercentual(&campo), lido);
}

// The delivery fees keep -1,00 for a fee never set: the field opens empty
// rather than with a "-1.00" the operator would type after.
void TestWidgets::amountNeverSetShowsEmpty()
{
    QLineEdit campo;
    // Starting with text shows that the call really clears the field and does not merely leave it
    // alone.
    campo.setText(QStringLiteral("antes"));
    Utility::mostrarValorDefinido(&campo, Money::fromCents(-100));
    QCOMPARE(campo.text(), QString());
    // Zero is a fee that was set and must show; only the -100 centavos just tested is treated as
    // absent here.
    Utility::mostrarValorDefinido(&campo, Money());
    QCOMPARE(campo.text(), QStringLiteral("0,00"));
    Utility::mostrarValorDefinido(&campo, Money::fromCents(850));
    QCOMPARE(campo.text(), QStringLiteral("8,50"));
}

// A list dressed again after every search keeps one delegate per column.
void TestWidgets::amountColumnsGetOneDelegate()
{
    QTableView view;
    Utility::colunasValor(&view, {0, 1});
    QAbstractItemDelegate *primeira = view.itemDelegateForColumn(0);
    QVERIFY(qobject_cast<NumberFormatDelegate *>(primeira));
    QVERIFY(qobject_cast<NumberFormatDelegate *>(view.itemDelegateForColumn(1)));
    Utility::colunasValor(&view, {0, 1});
    // The same pointer after the second call means the column kept its delegate and did not
    // receive a new one.
    QCOMPARE(view.itemDelegateForColumn(0), primeira);
    // Counts the view's children because a view does not delete a delegate it stops using:
    // replaced ones would pile up here with every search.
    QCOMPARE(view.findChildren<NumberFormatDelegate *>().size(), 2);
}

void TestWidgets::windowKeptOnTheScreen_data()
{
    QTest::addColumn<QRect>("moldura");
    QTest::addColumn<QPoint>("destino");
    // A 1366x768 screen whose work area leaves a 32-pixel panel at the bottom.
    QTest::newRow("inside stays") << QRect(100, 50, 800, 600) << QPoint(100, 50);
    // "Montar Cardápio" centred over the main dialog: its title bar 20
    // pixels above the screen.
    QTest::newRow("title bar above the screen") << QRect(161, -20, 1045, 759) << QPoint(161, 0);
    // The bottom edge would be at 900 in a work area 736 high, so the window moves up to 736 - 600
    // = 136.
    QTest::newRow("below the panel") << QRect(200, 300, 800, 600) << QPoint(200, 136);
    // 900 + 600 passes the 1366 width, so x becomes 1366 - 600 = 766 and y is untouched.
    QTest::newRow("off the right edge") << QRect(900, 100, 600, 400) << QPoint(766, 100);
    QTest::newRow("off the left edge") << QRect(-50, 100, 600, 400) << QPoint(0, 100);
    // Taller than the work area: the title bar at the top, where it can be
    // reached.
    QTest::newRow("taller than the work area") << QRect(100, -40, 800, 900) << QPoint(100, 0);
}

void TestWidgets::windowKeptOnTheScreen()
{
    QFETCH(QRect, moldura);
    QFETCH(QPoint, destino);
    // The work area is 768 less the 32-pixel panel. Position is computed from rectangles alone, so
    // no window or real screen size takes part. For a 900-pixel window, aligning the bottom would
    // give y = -164, which is why the top edge has to win.
    QCOMPARE(Utility::posicaoNaTela(moldura, QRect(0, 0, 1366, 736)), destino);
}

void TestWidgets::rowsOfALongReadAreReadOnly()
{
    // What a long read brought is shown as it was read: the cells can be
    // selected and copied, never typed over (a report's figures are not
    // the operator's to change on the screen).
    QStandardItemModel model;
    // Set before the rows are loaded, because the fills below must replace the rows and leave
    // these titles standing.
    model.setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Qtde"), QStringLiteral("Total")});
    QTableView view;
    view.setModel(&model);
    // Every trigger is switched on so that the refusal to edit has to come from the cells
    // themselves and not from the view's settings.
    view.setEditTriggers(QAbstractItemView::AllEditTriggers);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // An earlier read of more rows, then this one; a short row leaves its
    // last cells empty.
    LinhasLidas::preencher(&model, {{QStringLiteral("A"), 1, 2.5}, {QStringLiteral("B"), 2, 5}, {QStringLiteral("C"), 3, 7}},
                           3);
    // Two rows replace the earlier three, so the row count below would show a leftover. The second
    // row brings one value for three columns.
    LinhasLidas::preencher(&model, {{QStringLiteral("Pizza"), 2, QStringLiteral("80.00")}, {QStringLiteral("Suco")}}, 3);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Total"));
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Pizza"));
    QCOMPARE(model.index(0, 1).data().toInt(), 2);
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("80.00"));
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("Suco"));
    // The cell without a value holds no data at all, not an empty string or a zero.
    QVERIFY(!model.index(1, 2).data().isValid());
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c) {
            const QModelIndex cell = model.index(r, c);
            // Compared for equality, so the editable, drag and drop flags that a standard item has
            // by default must all be gone.
            QCOMPARE(int(model.flags(cell)), int(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
            // Asked to edit, the view opens no editor.
            view.setCurrentIndex(cell);
            view.edit(cell);
            // An open editor would be a direct child of the viewport, so an empty list means that
            // none was created.
            QVERIFY(view.viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
        }
}

// Creates the application object that widgets need and runs the private slots. The moc include
// after it is required because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
