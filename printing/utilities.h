// Small shared routines: the displayed order number, CF-e date texts, the
// start of the business day, folder helpers, combo filling and the one-level
// switch of the logged-in user.
#pragma once

#include <QString>

class QComboBox;
class QSqlQueryModel;

namespace Utility {
// id modulo 1000, with 0 shown as 1000.
int NumeroPedido(int id);

// "dd/MM/yyyy - hh:mm:ss" from a CF-e date (yyyyMMdd) and time (hhmmss).
QString FormatDataHora(QString demi, QString hemi);
// loja.hora_abertura ("HH:mm"); empty when there is no shop row.
QString ler_horarioabertura();
// Seconds since the epoch of the start of the current business day for the
// opening time hora ("HH:mm"): today at hora, or yesterday when hora has not
// come yet. A text that is no time of day counts as 00:00.
qint64 ConvertHoradoDia(QString hora);
// True when DateTime, read with format, lies before now.
bool checkDateTime(QString DateTime, QString format);

// path exists and is a file.
bool fileExists(QString path);
// Deletes every visible file and sub-folder of path; path itself stays.
void clearDir(QString path);

// Appends one entry per model row: text from column text, int data from
// column data. The combo is not cleared.
void LoadComboBoxInt(QComboBox *combo, int text, int data, QSqlQueryModel *model);

// Makes another user current, keeping the current one; ignored while a
// switch is active.
void SwitchUser(int id, QString username, QString nome, int tipo, int idtelegram);
// Gives the saved user back; nothing when no switch is active.
void RestoreUser();
}
