#include "printing/prtutil.h"

#include "app/globals.h"
#include "common/textutils.h"

namespace {
constexpr int kModels = 7;
constexpr int kDefaultLineWidth = 255;

// The fixed commands of each model, chosen once here so that no builder
// repeats a switch over the models. An empty entry sends nothing.
struct ModelCommands {
    const char *reset;
    const char *boldOn;
    const char *boldOff;
    const char *expandOn;
    const char *expandOff;
    const char *italicOn;
    const char *italicOff;
    const char *cut;
    const char *drawer;
    const char *beep;
};

QByteArray bytes(const char *hex)
{
    return hex ? QByteArray::fromHex(hex) : QByteArray();
}

// Hexadecimal so that the table reads like the printers' manuals. The drawer
// pulse of the ESC/POS models names pin 0 and pin 1 as '0' and '1' (30, 31).
const ModelCommands kCommands[kModels] = {
    // 0 Sistema: only the reset.
    {"1b40", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    // 1 Daruma DR800
    {"1b40", "1b45", "1b46", "0e", "14", "1b3401", "1b3400", "1b6d", "1b70", "07"},
    // 2 DieBold IM453HU
    {"1b40", "1b45", "1b46", "1b5d31", "1b5d30", nullptr, nullptr, "11", nullptr, nullptr},
    // 3 Bematech (switched to ESC/POS before the reset)
    {"1df920311b40", "1b4501", "1b4502", "1b2130", "1b2102", nullptr, nullptr, "1b69", "1b70308c8c1b70318c8c",
     "1b2841040001640001"},
    // 4 Tanca TP-650
    {"1b40", "1b4501", "1b4502", "1b2138", "1b2102", nullptr, nullptr, "1b6d", "100401", "1b420102"},
    // 5 Epson Gen. 58mm
    {"1b40", "1b4501", "1b4502", "1b2130", "1b2102", nullptr, nullptr, "1d5642ff", "1b70308c8c1b70318c8c", nullptr},
    // 6 Epson TM-T20
    {"1b40", "1b4501", "1b4502", "1b2130", "1b2102", nullptr, nullptr, "1b69", "1b70308c8c1b70318c8c",
     "1b284104003001030a"},
};

const ModelCommands *commands(int modo)
{
    return modo >= 0 && modo < kModels ? &kCommands[modo] : nullptr;
}

QByteArray fixed(int modo, const char *ModelCommands::*which)
{
    const ModelCommands *c = commands(modo);
    return c ? bytes(c->*which) : QByteArray();
}

QByteArray byteOf(int value)
{
    return QByteArray(1, char(value & 0xff));
}

// The data of a barcode or QR code: plain ASCII, as the codes of the
// fiscal extract and of the online orders are. Anything else would be sent
// raw inside the command (a NUL ends the Daruma barcode, and what follows it
// would run as commands), so it is left out, and the length sent is that of
// what is sent.
QByteArray codeData(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u >= 0x20 && u < 0x7f)
            out.append(char(u));
    }
    return out;
}

QByteArray lowHigh(int value)
{
    QByteArray out;
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
    return out;
}
} // namespace

int PrtUtil::systemLineWidth()
{
    // A width of 0 (the settings spin box allows it) or a tag that is no
    // number would leave no line at all; the full width is the sane reading.
    return prtSysNcol > 0 ? prtSysNcol : kDefaultLineWidth;
}

QByteArray PrtUtil::PrtLine(QString str, int, QByteArray vetor, bool html)
{
    if (str.isEmpty())
        return vetor;
    // Every text of a ticket passes here, and much of it comes from outside
    // (customers' names and notes, online orders, what the cashier typed):
    // only the builders send commands, so the text keeps no control byte,
    // and a line break in it ends a printed line as the builders end one.
    // Printers get ASCII: the accent table already gives it for Portuguese,
    // and the rest gets the same readable stand-ins on every model, which
    // print the same whatever code page a printer was left in.
    // A renderer's own "\n" before a text leaves a blank line above it, as
    // the printers always showed it; a break at the very end adds none.
    QStringList lines =
        Utility::linhasImprimiveis(Utility::StrSemAcento(str.normalized(QString::NormalizationForm_C)));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() == 1 && lines.first().isEmpty())
        return vetor; // nothing but control characters
    for (const QString &t : qAsConst(lines)) {
        if (!html) {
            const QByteArray text = Utility::textoAsciiImpressora(t);
            // A line of nothing but pictures prints nothing at all.
            if (text.isEmpty() && !t.isEmpty())
                continue;
            vetor.append(text);
            vetor.append("\x0a\x0d", 2);
            continue;
        }
        // Break after every ncol characters (none at the very end), never
        // inside a character written as two. Customers' names and notes
        // reach this text, so each piece is escaped.
        const int ncol = systemLineWidth();
        QString out;
        for (int pos = 0; pos < t.size();) {
            int size = qMin(ncol, t.size() - pos);
            if (size > 1 && t.at(pos + size - 1).isHighSurrogate())
                --size;
            if (pos > 0)
                out += QStringLiteral("<br>");
            out += t.mid(pos, size).toHtmlEscaped();
            pos += size;
        }
        vetor.append(out.toUtf8());
        vetor.append("<br>");
    }
    return vetor;
}

QByteArray PrtUtil::PrtnBlankLine(int modo, int n, QByteArray vetor, bool html)
{
    if (html) {
        for (int i = 0; i < n; ++i)
            vetor.append("<br>");
        return vetor;
    }
    switch (modo) {
    case PrtModel::DarumaDR800:
        return vetor.append(bytes("1b6601")).append(byteOf(n));
    case PrtModel::TancaTP650:
        return vetor.append(bytes("1b64")).append(byteOf(n));
    case PrtModel::DieBoldIM453HU:
    case PrtModel::Bematech:
    case PrtModel::EpsonGen58:
    case PrtModel::EpsonTMT20:
        for (int i = 0; i < n; ++i)
            vetor.append("\x0a\x0d", 2);
        return vetor;
    default:
        return vetor;
    }
}

QByteArray PrtUtil::PrtnStartBold(int modo, QByteArray vetor, bool html)
{
    return html ? vetor.append("<strong>") : vetor.append(fixed(modo, &ModelCommands::boldOn));
}

QByteArray PrtUtil::PrtnEndBold(int modo, QByteArray vetor, bool html)
{
    return html ? vetor.append("</strong>") : vetor.append(fixed(modo, &ModelCommands::boldOff));
}

QByteArray PrtUtil::PrtnExpandOn(int modo, QByteArray vetor, bool html)
{
    return html ? vetor.append("<font size='4'>") : vetor.append(fixed(modo, &ModelCommands::expandOn));
}

QByteArray PrtUtil::PrtnExpandOff(int modo, QByteArray vetor, bool html)
{
    return html ? vetor.append("<font size='3'>") : vetor.append(fixed(modo, &ModelCommands::expandOff));
}

QByteArray PrtUtil::PrtStartItalic(int modo, QByteArray vetor, bool html)
{
    return html ? vetor.append("<i>") : vetor.append(fixed(modo, &ModelCommands::italicOn));
}

QByteArray PrtUtil::PrtEndItalic(int modo, QByteArray vetor, bool html)
{
    return html ? vetor.append("</i>") : vetor.append(fixed(modo, &ModelCommands::italicOff));
}

QByteArray PrtUtil::PrtCenterLine(int modo, QByteArray vetor, int onoff, bool html)
{
    if (html)
        return vetor;
    const char digit = char('0' + onoff);
    switch (modo) {
    case PrtModel::DarumaDR800:
        return vetor.append(bytes("1b6a")).append(digit);
    case PrtModel::Bematech:
    case PrtModel::EpsonTMT20:
    // The 58 mm Epson takes ESC a like the other ESC/POS models; always
    // sending "centre" would leave the rest of the ticket centred.
    case PrtModel::EpsonGen58:
        return vetor.append(bytes("1b61")).append(digit);
    case PrtModel::TancaTP650:
        return vetor.append(bytes("1b61")).append(byteOf(onoff));
    default:
        return vetor;
    }
}

QByteArray PrtUtil::PrtGuilhotina(int modo, QByteArray vetor, bool html)
{
    if (html)
        return vetor;
    if (modo == PrtModel::DarumaDR800)
        vetor = PrtnBlankLine(modo, 1, vetor, false);
    else if (modo == PrtModel::Bematech || modo == PrtModel::TancaTP650)
        vetor = PrtnBlankLine(modo, 2, vetor, false);
    return vetor.append(fixed(modo, &ModelCommands::cut));
}

QByteArray PrtUtil::PrtClean(int modo, QByteArray vetor, bool html)
{
    if (html)
        return vetor;
    // Codes outside the table still get the plain reset.
    const ModelCommands *c = commands(modo);
    return vetor.append(c ? bytes(c->reset) : bytes("1b40"));
}

QByteArray PrtUtil::PrtDrawer(int modo, QByteArray vetor, bool html)
{
    return html ? vetor : vetor.append(fixed(modo, &ModelCommands::drawer));
}

QByteArray PrtUtil::PrtBeep(int modo, QByteArray vetor, bool html)
{
    return html ? vetor : vetor.append(fixed(modo, &ModelCommands::beep));
}

QByteArray PrtUtil::PrtBarCode(QString str, int modo, QByteArray vetor)
{
    const QByteArray data = codeData(str.mid(3));
    vetor = PrtnBlankLine(modo, 1, vetor, false);
    vetor = PrtCenterLine(modo, vetor, 1, false);
    switch (modo) {
    case PrtModel::DarumaDR800:
        vetor.append(bytes("1b6205000001")).append(data).append('\0');
        break;
    case PrtModel::DieBoldIM453HU:
        vetor.append(bytes("1b7c33500101")).append(byteOf(data.size())).append(data);
        break;
    case PrtModel::Bematech:
        vetor.append(bytes("1d77021d68641d6b49")).append(byteOf(data.size())).append(data);
        break;
    case PrtModel::TancaTP650:
        vetor.append(bytes("1d77021d68641d6b49")).append(byteOf(data.size() + 2)).append("{B").append(data);
        break;
    case PrtModel::EpsonGen58: {
        const QByteArray part = data.left(30);
        vetor.append(bytes("1d68501d77011d48021d6b48")).append(byteOf(part.size())).append(part);
        break;
    }
    case PrtModel::EpsonTMT20: {
        const QByteArray part = QByteArray("{A") + data.left(20);
        vetor.append(bytes("1d77021d68641d48021d6b49")).append(byteOf(part.size())).append(part);
        break;
    }
    default:
        break;
    }
    return PrtCenterLine(modo, vetor, 0, false);
}

QByteArray PrtUtil::PrtQRCode(QString str, int modo, QByteArray vetor)
{
    const QByteArray data = codeData(str);
    const int len = data.size();
    vetor = PrtnBlankLine(modo, 1, vetor, false);
    vetor = PrtCenterLine(modo, vetor, 1, false);
    if (modo == PrtModel::DarumaDR800) {
        vetor.append(bytes("1b81")).append(lowHigh(len + 2)).append(bytes("044d")).append(data);
    } else if (modo == PrtModel::Bematech || modo == PrtModel::TancaTP650 || modo == PrtModel::EpsonTMT20) {
        const bool shortText = modo == PrtModel::TancaTP650 ? len <= 14 : len + 3 <= 14;
        const char *correction = modo == PrtModel::Bematech ? "30" : modo == PrtModel::TancaTP650 ? "33" : "31";
        vetor.append(bytes("1d286b040031413200"));
        vetor.append(bytes("1d286b03003143")).append(bytes(shortText ? "05" : "02"));
        vetor.append(bytes("1d286b03003145")).append(bytes(correction));
        vetor.append(bytes("1d286b")).append(lowHigh(len + 3)).append(bytes("315030")).append(data);
        vetor.append(bytes("1d286b0300315130"));
    }
    return PrtCenterLine(modo, vetor, 0, false);
}

QByteArray PrtUtil::fontElite(int modo, QByteArray vetor, int on)
{
    switch (modo) {
    case PrtModel::DarumaDR800:
    case PrtModel::Bematech:
    case PrtModel::EpsonGen58:
    case PrtModel::EpsonTMT20:
        return vetor.append(bytes("1b21")).append(byteOf(on ? 0x10 : 0x00));
    default:
        return vetor;
    }
}

QByteArray PrtUtil::doubleHeight(int modo, QByteArray vetor, int on)
{
    if (modo == PrtModel::DarumaDR800)
        vetor.append(bytes("1b21")).append(byteOf(on ? 0x10 : 0x00));
    return vetor;
}

QByteArray PrtUtil::doubleWidth(int modo, QByteArray vetor, int on)
{
    if (modo == PrtModel::DarumaDR800)
        vetor.append(bytes("1b21")).append(byteOf(on ? 0x20 : 0x00));
    return vetor;
}

QByteArray PrtUtil::bemaEscPos(QByteArray vetor)
{
    return vetor.append(bytes("1df92031"));
}
