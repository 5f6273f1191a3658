#pragma once

#include <QString>

namespace db {
class Query;
} // namespace db
namespace rtl {
class Variant;
} // namespace rtl

// The observations query of the manager (one row per kind of document:
// "ne", "ns", "ct", "mdf") opened on one document: its key bound and the
// other keys cleared, so that a key left from an earlier run never brings
// another document's row to the editor.
void abreObservacoesDocumento(db::Query& Q_Observacoes, const QString& chave, const rtl::Variant& id);

// The trip tab's CT-e observations: none ticked, or any CT-e not in typing,
// is a warning and a silent abort.
void verificaSelecaoObservacoesCTe(db::Query& selecao);
