#pragma once

namespace ui {
class DataGrid;
} // namespace ui

// The tick column SEL that starts every list of the managers: a check box the
// user ticks with a click or the Space key, posted to the list at once ("1"
// ticked, "0" not), as narrow as the box so that a click anywhere in the cell
// hits it. The other columns only show. Call before applyColumns.
void colunaSelecaoEdoc(ui::DataGrid& grade);
