#pragma once

#include "module/framework/C_DetailGridBase.h"

// The record editor of the classic line. Its save (Grava) first runs the
// exit handler of the focused edit, then stores the record in one
// transaction: post, apply the cached updates, OnCommit(false), commit; on
// any error it rolls back, puts MainTable back in edit with the user's
// values and raises the error again.
class TF_DetailGrid2 : public TF_DetailGridBase {
    Q_OBJECT
public:
    explicit TF_DetailGrid2(QWidget* AOwner = nullptr);

    // Asks "Deseja excluir registro?" and deletes MTable's current record in
    // a transaction (OnCommit(true) before the commit); the editor is not shown.
    void ExcluiRegistro(db::Query& MTable);

    void Grava() override;
};
