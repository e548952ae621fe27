// Keeps a table view's selection inside one column, so that a screen acting
// on "the selected rows" counts each row once.
#pragma once

class QTableView;

namespace Utility {
// The cells of the column of the first selected cell stay selected; every
// selected cell of another column is deselected. An empty selection is left
// alone.
void TableColumn(QTableView *table);
}
