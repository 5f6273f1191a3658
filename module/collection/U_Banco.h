#pragma once

#include "module/framework/C_EntryGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

class TF_Banco_Detalhe;

namespace ui {
class DataGrid;
}

// The bank register: the banks of KORDA_FIN.BANCO in a grid, each opened in
// the bank detail. The detail and its cheque dialogs are bound to DS_Banco,
// so the list stays in F_Banco while it is shown.
class TF_Banco : public TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Banco(QWidget* AOwner = nullptr);
    ~TF_Banco() override;

    db::Query Q_Banco;
    db::UpdateSql UpdateSQL1;
    db::DataSource DS_Banco;
    ui::DataGrid* DBGrid1 = nullptr;

    TF_Banco_Detalhe* Detalhe() const { return m_detalhe; }

    void B_NovoClick(QObject* Sender);
    void B_AlteraClick(QObject* Sender) override;
    void B_ExcluiClick(QObject* Sender) override;
    void Q_BancoAfterInsert(db::Dataset& DataSet);
    void Q_BancoBeforePost(db::Dataset& DataSet);

    // The payment-modality form's "Cadastrar Bancos": the list in F_Banco,
    // shown modally and released, also when showing fails.
    static void Cadastra(QWidget* Owner);

private:
    void CriaConsulta();
    TF_Banco_Detalhe* m_detalhe = nullptr;
};

extern TF_Banco* F_Banco;

// The first remittance number a bank's remittance starts from: an empty,
// zero or negative one (or one that is no number) becomes "1".
QString NumeroInicialRemessa(const QString& Digitado);
