/*
 * Installs itself without any call from the screens: a startup function puts an event filter on
 * the application, the filter swaps the delegate of views as they are polished, and the delegate
 * then rewrites the text of decimal cells just before they are drawn.
 */
#include "widgets/delegates/databasenumberdelegate.h"

#include "app/dbnumber.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QEvent>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {
// Gives every item view that still has the default delegate ours, once.
class ViewWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish && watched->isWidgetType()) {
            auto *view = qobject_cast<QAbstractItemView *>(watched);
            QAbstractItemDelegate *current = view ? view->itemDelegate() : nullptr;
            // The exact class is compared because a cast would also match subclasses and replace
            // delegates a screen chose itself. The view becomes the new delegate's parent and so
            // owns it.
            if (current && current->metaObject() == &QStyledItemDelegate::staticMetaObject)
                view->setItemDelegate(new DatabaseNumberDelegate(view));
        }
        return QObject::eventFilter(watched, event);
    }
};

// Runs while the application object is being built; without a QApplication there are no views and
// nothing is installed.
void watchViews()
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        app->installEventFilter(new ViewWatcher(app));
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchViews)

DatabaseNumberDelegate::DatabaseNumberDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

bool DatabaseNumberDelegate::isDatabaseNumber(const QModelIndex &index)
{
    QModelIndex at = index;
    const QAbstractItemModel *model = index.model();
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model)) {
        // The index must be mapped at each proxy, since sorting or filtering changes its row and
        // column.
        at = proxy->mapToSource(at);
        model = proxy->sourceModel();
    }
    const auto *query = qobject_cast<const QSqlQueryModel *>(model);
    if (!query || !at.isValid())
        return false;
    const QSqlField field = query->record().field(at.column());
    // Both tests are needed: a text column may hold "12" without being a number.
    return field.type() == QVariant::Double && DbNumber::isDecimalText(at.data());
}

void DatabaseNumberDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base class fills option->text, so it has to run before the replacement below.
    QStyledItemDelegate::initStyleOption(option, index);
    // As the default delegate writes a number: the screen's separators, no
    // trailing zeros.
    if (isDatabaseNumber(index))
        option->text = DbNumber::localeText(index.data(), option->locale);
}
