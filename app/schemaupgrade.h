// Brings the shop database up to the schema of this build; run at every start.
// Running it again against an upgraded database changes nothing.
#pragma once

class QWidget;

namespace SchemaUpgrade {
// Messages of failed steps are shown with parent. Returns 1, as the main
// dialog expects.
int apply(QWidget *parent = nullptr);
}
