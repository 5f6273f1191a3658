#pragma once

#include <QString>

namespace db {
class Database;
class Dataset;
} // namespace db

// What the manager runs at fixed points of invoicing work: the
// reclassification webhook and the retained ICMS-ST control when a load
// list's invoicing is taken back, the incoming invoices of freight letters
// after the documents are printed.

// A sales order of the load list shipped items taken from stock-entry
// batches of a material with an EFD item type.
bool romaneioComItensReclassificados(db::Database* banco, double sequencialRomaneio);

// Tells the reclassification webhook ("FAT") about the load list, when it
// has such items and the integration is configured. A refusal or a failure
// is raised as "Erro ao comunicar com o WebHooks " + CR + its text.
void enviarReclassificacaoWebhook(db::Database* banco, const QString& AId_Reclassificacao,
                                  const QString& AOperacao);

// The outgoing invoice gives back the units it drew from incoming ones: each
// entry's available units are recomputed from the other outgoing invoices
// that used it. Runs inside the caller's transaction.
void atualizarControleICMSSTRetido(db::Database* banco, double sequencialNotaSaida);
// The outgoing invoice's own control rows, inside the caller's transaction.
void excluirControleICMSSTRetido(db::Database* banco, double sequencialNotaSaida);

// The incoming invoice of each printed freight letter (every letter of the
// first list; of the reprinted ones only those that have none yet).
void geraNotaEntradaCartaFrete(db::Database* banco, db::Dataset& Q_CartaFrete,
                               db::Dataset& Q_CartaFreteImpressa);
