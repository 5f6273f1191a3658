#pragma once

#include "module/framework/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QString>

class QLabel;
namespace ui {
class DataGrid;
class DataMemo;
} // namespace ui

// "Histórico de Manifestação do Destinatário": the manifest events recorded
// for one access key, newest first, with the authority's reply of the
// current one. "&Sincronizar" reads the list again; it sends nothing.
class TF_HistoricoManifesto : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_HistoricoManifesto(QWidget* AOwner = nullptr);
    ~TF_HistoricoManifesto() override;

    QString sEspecie, empresa, chave;
    db::Query Q_Historico;
    db::DataSource DS_Historico;
    ui::DataGrid* view_Historico = nullptr;
    QLabel* Panel_Retorno = nullptr;
    ui::DataMemo* DBMemo1 = nullptr;

    void B_GravaClick(QObject* Sender) override;
};

extern TF_HistoricoManifesto* F_HistoricoManifesto;

// What the workspace's history button does: the key's events, with
// "&Sincronizar" shown on the invoice list (Especie and Empresa kept for it)
// and hidden on the intake lists.
void AbreHistoricoManifesto(QWidget* Owner, const QString& Chave, bool Sincronizar,
                            const QString& Especie = {}, const QString& Empresa = {});
