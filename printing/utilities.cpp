/*
 * Holds independent helpers for order numbers, dates, folders and combos, plus a pair that works
 * on shared state: SwitchUser() copies the global user fields into the superuser ones and
 * RestoreUser() copies them back. A non-zero superuser_id marks a switch as active.
 */
#include "printing/utilities.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/queryutility.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTime>

// Examples: 2345 gives 345, 2001 gives 1 and 2000 gives 1000.
int Utility::NumeroPedido(int id)
{
    const int n = id % 1000;
    return n == 0 ? 1000 : n;
}

// The pieces are cut by position: "142530" becomes "14:25:30". A text that is too short leaves its
// missing pieces empty.
QString Utility::FormatDataHora(QString demi, QString hemi)
{
    return QStringLiteral("%1/%2/%3 - %4:%5:%6")
        .arg(demi.mid(6, 2), demi.mid(4, 2), demi.mid(0, 4), hemi.mid(0, 2), hemi.mid(2, 2), hemi.mid(4, 2));
}

QString Utility::ler_horarioabertura()
{
    QSqlQuery query;
    if (!QueryUtility::exec(query, QStringLiteral("select hora_abertura from loja")) || !query.next())
        return QString();
    return query.value(0).toString();
}

qint64 Utility::ConvertHoradoDia(QString hora)
{
    const QDateTime now = Clock::now();
    QTime opening = QTime::fromString(hora, QStringLiteral("HH:mm"));
    // The second format accepts an hour of one digit, such as "8:00".
    if (!opening.isValid())
        opening = QTime::fromString(hora, QStringLiteral("H:mm"));
    if (!opening.isValid())
        opening = QTime(0, 0);
    const QTime current(now.time().hour(), now.time().minute());
    // With an opening at 18:00, a call at 02:00 gives yesterday 18:00, while a call at 18:00
    // already gives today.
    const QDate day = opening > current ? now.date().addDays(-1) : now.date();
    return QDateTime(day, opening, Qt::LocalTime).toSecsSinceEpoch();
}

// A text that does not match the format gives false, just as a future moment does.
bool Utility::checkDateTime(QString DateTime, QString format)
{
    const QDateTime moment = QDateTime::fromString(DateTime, format);
    return moment.isValid() && moment < Clock::now();
}

bool Utility::fileExists(QString path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

void Utility::clearDir(QString path)
{
    QDir dir(path);
    // An empty path must stop here, because QDir takes it as the current directory, whose contents
    // would then be deleted.
    if (path.isEmpty() || !dir.exists())
        return;
    const QStringList files = dir.entryList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QString &name : files)
        dir.remove(name);
    const QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : folders)
        QDir(dir.filePath(name)).removeRecursively();
}

void Utility::LoadComboBoxInt(QComboBox *combo, int text, int data, QSqlQueryModel *model)
{
    if (!combo || !model)
        return;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QSqlRecord record = model->record(row);
        combo->addItem(record.value(text).toString(), record.value(data).toInt());
    }
}

void Utility::SwitchUser(int id, QString username, QString nome, int tipo, int idtelegram)
{
    // A second switch would overwrite the saved user with the switched one, and the first user
    // could not be restored.
    if (superuser_id != 0)
        return;
    superuser_id = user_id;
    superuser_logado = user_logado;
    superuser_nome = user_nome;
    superuser_tipo = user_tipo;
    superuser_idtelegram = TelegramID;
    user_id = id;
    user_logado = username;
    user_nome = nome;
    user_tipo = tipo;
    TelegramID = QString::number(idtelegram);
}

void Utility::RestoreUser()
{
    if (superuser_id == 0)
        return;
    user_id = superuser_id;
    user_logado = superuser_logado;
    user_nome = superuser_nome;
    user_tipo = superuser_tipo;
    TelegramID = superuser_idtelegram;
    // Clearing the id ends the switch and lets SwitchUser() work again.
    superuser_id = 0;
    superuser_tipo = 0;
    superuser_logado.clear();
    superuser_nome.clear();
    superuser_idtelegram.clear();
}
