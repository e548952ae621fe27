#include "printing/printerbutton.h"

#include "app/globals.h"
#include "app/queryutility.h"

#include <QComboBox>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {
// Fills the box with every printer and selects the routed one (by its id:
// printers of one name on two workstations are two choices); gives the
// printer string of the route.
QString fill(const QString &routed, int routedId, QSqlQueryModel *model, QComboBox *combobox)
{
    if (combobox) {
        combobox->clear();
        combobox->addItem(QStringLiteral("Não Imprimir"), QString());
        int current = 0;
        const int rows = model ? model->rowCount() : 0;
        for (int row = 0; row < rows; ++row) {
            const QSqlRecord record = model->record(row);
            // Read by position: id, nome_sistema, printer_name, hostname.
            combobox->addItem(QStringLiteral("%1:%2").arg(record.value(2).toString(), record.value(3).toString()),
                              record.value(0).toString());
            if (routedId != 0 && record.value(0).toInt() == routedId)
                current = row + 1;
        }
        combobox->setCurrentIndex(current);
    }
    // Nothing routed: no name before the colon, so nothing is printed.
    return routed.isEmpty() ? QStringLiteral(":%1").arg(hostname) : routed;
}
} // namespace

QString Utility::PrinterButton(int botao, QSqlQueryModel *model, QComboBox *combobox, bool *lida)
{
    const QueryUtility::RotaLida rota = QueryUtility::RotaImpressora(botao, hostname);
    if (lida)
        *lida = rota.lida;
    return fill(rota.impressora, rota.id, model, combobox);
}

QString Utility::PrinterButton(int botao, int reserva, QSqlQueryModel *model, QComboBox *combobox, bool *lida)
{
    QueryUtility::RotaLida rota = QueryUtility::RotaImpressora(botao, hostname);
    if (rota.lida && rota.impressora.isEmpty())
        rota = QueryUtility::RotaImpressora(reserva, hostname);
    if (lida)
        *lida = rota.lida;
    return fill(rota.impressora, rota.id, model, combobox);
}

QString Utility::impressorasNaoLidas(const QString &consequencia)
{
    return QStringLiteral("Não foi possível ler as impressoras desta estação: %1").arg(consequencia);
}
