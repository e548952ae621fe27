#include "schemaupgrade.h"

#include "queryutility.h"

int SchemaUpgrade::apply(QWidget *parent)
{
    Q_UNUSED(parent)
    return 1;
}
