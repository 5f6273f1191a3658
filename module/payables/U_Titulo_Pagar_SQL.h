#pragma once

#include <QString>

namespace db {
class UpdateSql;
}

// The design-time text of Q_TituloPagar: the title with the columns the
// editor shows, and the criteria blocks its open switches.
QString SQLTituloPagar();
// UpdateSQL1's statements for KORDA_FIN.TITULO_PAGAR.
void PreparaUpdateSQL1(db::UpdateSql& Upd);
