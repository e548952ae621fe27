// Settings of this installation that are not shop data: the file gestao.ini
// beside the program (or the file named by GESTAO_INI).
#pragma once

#include <QString>
#include <QVariant>

namespace InstallSettings {
QString filePath();
QVariant value(const QString &key, const QVariant &defaultValue = QVariant());
void setValue(const QString &key, const QVariant &value);
}
