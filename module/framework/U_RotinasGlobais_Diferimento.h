#pragma once

#include <QString>

class QWidget;

namespace db {
class Field;
}

// Enables the ICMS deferral edit of an item when its tax situation defers
// the tax. Campo is the edit and CampoDados the field it edits. Diferimento
// -1 reads the DIFERIMENTO flag of the situation CST (when CST is not
// empty). With 1 the edit is enabled on white; otherwise it is disabled on
// the menu colour and its field is set to 0 (the field's dataset must be
// editing, as for any change of a data-aware edit).
void HabilitaCampoDiferimento(const QString& CST, QWidget& Campo, db::Field& CampoDados, int Diferimento);
