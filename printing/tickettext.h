// Small pieces shared by the ticket renderers: money texts, safe reads of a
// model's cells and the footer line.
#pragma once

#include "app/money.h"

#include <QString>
#include <QVariant>

class QAbstractItemModel;

namespace TicketText {
// The value with exactly two decimals and a point, no thousands separator.
QString money(Money value);
// Cell (row, column); an invalid value when the model has no such cell, so
// that a short result set reads as empty text and 0.
QVariant cell(const QAbstractItemModel *model, int row, int column);
// The footer line of tickets and receipts: the vendor's web address.
QString vendorSite();
// Reads every row of a model that fetches lazily.
void fetchAll(QAbstractItemModel *model);
}
