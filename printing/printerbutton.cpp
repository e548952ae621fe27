#include "printing/printerbutton.h"

#include "app/globals.h"
#include "app/queryutility.h"

#include <QComboBox>
#include <QSqlQueryModel>
#include <QSqlRecord>

QString Utility::PrinterButton(int botao, QSqlQueryModel *model, QComboBox *combobox)
{
    const QString routed = QueryUtility::ProcuraImpressora(botao, hostname);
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
            if (!routed.isEmpty() && record.value(1).toString() == routed)
                current = row + 1;
        }
        combobox->setCurrentIndex(current);
    }
    return QStringLiteral("%1:%2").arg(routed, hostname);
}
