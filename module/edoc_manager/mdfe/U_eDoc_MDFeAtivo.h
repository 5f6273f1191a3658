#pragma once

#include <QString>

namespace db {
class Database;
} // namespace db

// Whether an NF-e (id_cte 0) or a CT-e (id_nota_fiscal 0) travels on an
// MDF-e that still stands (any state but typing or cancelled): such a
// document may not be cancelled before its MDF-e. `situacao` receives the
// words of that MDF-e's state, for the refusal.
bool documentoEmMDFeAtivo(db::Database* banco, double id_cte, double id_nota_fiscal,
                          QString* situacao = nullptr);
