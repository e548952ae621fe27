/*
 * Tells a commit left without an answer apart from a plain failure and words the warning, so
 * callers test first and then warn.
 */
#include "checkout/gravacaoincerta.h"

#include "app/messagebox.h"
#include "app/transaction.h"

#include <QString>

namespace GravacaoIncerta {
bool incerta(bool ok, const Transaction &t)
{
    return !ok && t.outcome() == CommitOutcome::Unknown;
}

void avisar(QWidget *parent, const QString &titulo, const QString &fato, const QString &confira)
{
    Utility::critical(parent, titulo,
                      QStringLiteral("O banco de dados não confirmou se %1.\nConfira %2 de novo.").arg(fato, confira));
}
} // namespace GravacaoIncerta
