// Printer command builders. Each one takes the job's buffer by value, appends
// one command for a printer model (the printer's "fabricante" code 0..6), or
// its HTML equivalent for a system printer, and returns the buffer.
#pragma once

#include <QByteArray>
#include <QString>

namespace PrtModel {
enum : int { Sistema = 0, DarumaDR800 = 1, DieBoldIM453HU = 2, Bematech = 3, TancaTP650 = 4, EpsonGen58 = 5, EpsonTMT20 = 6 };
}

namespace PrtUtil {
QByteArray PrtLine(QString str, int modo, QByteArray vetor, bool html);
QByteArray PrtnBlankLine(int modo, int n, QByteArray vetor, bool html);
QByteArray PrtnStartBold(int modo, QByteArray vetor, bool html);
QByteArray PrtnEndBold(int modo, QByteArray vetor, bool html);
QByteArray PrtnExpandOn(int modo, QByteArray vetor, bool html);
QByteArray PrtnExpandOff(int modo, QByteArray vetor, bool html);
QByteArray PrtStartItalic(int modo, QByteArray vetor, bool html);
QByteArray PrtEndItalic(int modo, QByteArray vetor, bool html);
QByteArray PrtCenterLine(int modo, QByteArray vetor, int onoff, bool html);
QByteArray PrtGuilhotina(int modo, QByteArray vetor, bool html);
QByteArray PrtClean(int modo, QByteArray vetor, bool html);
QByteArray PrtDrawer(int modo, QByteArray vetor, bool html);
QByteArray PrtBeep(int modo, QByteArray vetor, bool html);
// Barcode of str without its first three characters, centred.
QByteArray PrtBarCode(QString str, int modo, QByteArray vetor);
// QR code of str (plain ASCII), centred.
QByteArray PrtQRCode(QString str, int modo, QByteArray vetor);
QByteArray fontElite(int modo, QByteArray vetor, int on);
QByteArray doubleHeight(int modo, QByteArray vetor, int on);
QByteArray doubleWidth(int modo, QByteArray vetor, int on);
// Puts a Bematech printer into its ESC/POS command set.
QByteArray bemaEscPos(QByteArray vetor);

// Characters per HTML line of system printers: prtSysNcol, or 255 when that
// holds no usable width.
int systemLineWidth();
}
