#pragma once

#include "module/xml_import/U_EspacoNotasEntrada.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <QString>

#include <functional>
#include <memory>

namespace db {
class Database;
}

// The incoming-invoice record of the workspace: the list query
// Q_Nota_Entrada with its update component, and the header rules in its
// dataset events, so that they run whoever posts the row (the editor, the
// XML mapping forms, the closing procedure). The workspace form owns one.

// Origin of a complementary invoice (argument and result of BuscaNFOrigem).
struct TRetornoNFOrigem {
    double codigo_empresa = 0;
    double sequencial_nota_entrada = 0;
    double cod_cli_for = 0; // the supplier, or the client for return categories
    int devolucao = 0;
    double Nota_Entrada = 0;
    QString Serie;
    double Nota_Complemento = 0;
    QString Serie_Complemento;
};

// What the header rules read of the invoice editor and ask of it. The editor
// form implements it; without an editor (import, closing) the defaults hold.
class TEditorNotaEntrada {
public:
    virtual ~TEditorNotaEntrada() = default;
    // The editor's window is shown.
    virtual bool Visivel() const { return false; }
    // The fiscal authority's state of the access key ("CANCELADA", ...).
    virtual QString ErroChaveAcessoSefaz() const { return {}; }
    virtual int vNFE_Produtor_Rural() const { return 0; }
    virtual int contrato_despesa() const { return 0; }
    virtual bool valida_ordem_compra_animais() const { return false; }
    // The field DBEdit1 is bound to (CODIGO_FORNECEDOR or CODIGO_CLIENTE) and
    // the caption of Label1 ("Fornecedor" or "Cliente").
    virtual QString CampoParceiro() const
    {
        return m_cliente ? QStringLiteral("CODIGO_CLIENTE") : QStringLiteral("CODIGO_FORNECEDOR");
    }
    virtual QString Label1() const
    {
        return m_cliente ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor");
    }
    // The close button reads "&Reabrir Nota": the invoice is closed.
    virtual bool NotaFechada() const { return false; }
    // DBEdit_ChaveAcessoNFe is enabled.
    virtual bool ChaveAcessoHabilitada() const { return true; }
    // retornaSituacaoNfe: the situation of the invoice's own NF-e ("C" cancelled).
    virtual QString retornaSituacaoNfe(double SequencialNotaEntrada) const { return {}; }
    // Rows of qryOrdCompAnimais (the invoice's cattle purchase orders).
    virtual int OrdensCompraAnimais() const { return 0; }
    // HabilitaFornecedorOuCliente: binds the partner controls to the client (1) or supplier (0).
    virtual void HabilitaFornecedorOuCliente(int Devolucao) { m_cliente = Devolucao == 1; }
    // Moves the focus to a control or page, named as on the editor (DBEdtModeloDocumento,
    // TabSheetItens, DBEdit_ChaveAcessoNFe, DBEdit3, DBEdit1); only when it can take it.
    virtual void Foca(const QString& Controle) {}
    // plano_contas_unificado of the editor's parameters (1: unified chart of accounts).
    virtual int PlanoContasUnificado() const { return 0; }
    // verifica_conta_contabil: the editor refreshes its ledger-account query
    // and its cost-object controls for the commitment.
    virtual void verifica_conta_contabil(double /*codigo_empenho*/) {}
    // After a post: a stored category and company can no longer be changed.
    virtual void TravaCategoria() {}
    virtual void TravaEmpresa() {}

private:
    bool m_cliente = false;
};

class TNota_Entrada_Dados {
public:
    explicit TNota_Entrada_Dados(db::Database& Data_Base);
    virtual ~TNota_Entrada_Dados();
    TNota_Entrada_Dados(const TNota_Entrada_Dados&) = delete;
    TNota_Entrada_Dados& operator=(const TNota_Entrada_Dados&) = delete;

    db::Database& Data_Base;
    db::Query Q_Nota_Entrada;
    db::UpdateSql Upd_Nota_Entrada;
    // The company list of the workspace: permitted companies and "<Todas>" (0).
    db::Query Q_Empresa;
    QString SQLOriginalNotaEntrada;

    // Workspace state the rules read and write.
    int utiliza_nfe = 0;
    int tipo_ambiente = 0;
    QString vFluxoEntrada;
    int CodigoPaisEmpresa = 0;         // Q_ConfigKorda.CODIGO_PAIS_EMPRESA
    int UtilizaConsoleDivergencia = 0; // Q_NotaEntradaParametro.UTILIZA_CONSOLE_DIVERGENCIA
    bool encontrouDivergencia = false;

    // The editor; null means none (the defaults of TEditorNotaEntrada).
    void SetEditor(TEditorNotaEntrada* editor) { m_editor = editor; }
    TEditorNotaEntrada& Editor();

    // The company of Q_Empresa's current row (0 for "<Todas>", or when closed).
    double EmpresaSelecionada() const;
    // The connection's current company (KORDA.PKG_KORDA.GET_EMPRESA); until
    // the framework's EmpresaAtual is in place this is what the rules use.
    std::function<double()> EmpresaAtual;
    // The server's date and time (framework's DataHoraServidor).
    std::function<double()> DataHoraServidor;

    // Dataset events of Q_Nota_Entrada.
    void Q_Nota_EntradaAfterInsert(db::Dataset& DataSet);
    void Q_Nota_EntradaBeforePost(db::Dataset& DataSet);
    void Q_Nota_EntradaAfterPost(db::Dataset& DataSet);
    void Q_Nota_EntradaBeforeDelete(db::Dataset& DataSet);
    void Q_Nota_EntradaBeforeOpen(db::Dataset& DataSet);

    TRetornoNFOrigem BuscaNFOrigem(const TRetornoNFOrigem& NF);
    bool ModeloDocumentoEletronico();

private:
    void VerificaParceirosInativos(db::Dataset& D);
    void VerificaDocumentoEletronico(db::Dataset& D);
    void VerificaRecepcao(db::Dataset& D, bool& RecepcaoSolicitada, bool& ExigeOrdensAnimais);
    void VerificaComplementoDevolucao(db::Dataset& D);
    void VerificaTimbrado(db::Dataset& D);
    void VerificaPermissaoCategoria(db::Dataset& D, int& PossuiRecepcaoFisica);
    void VerificaRecepcaoFisica(db::Dataset& D);
    void VerificaPlanoContasUnificado(db::Dataset& D);
    void VerificaEquipamentos(db::Dataset& D);

    TEditorNotaEntrada m_semEditor;
    TEditorNotaEntrada* m_editor = nullptr;
    // The own number the last post of a new invoice drew (its sequence and number).
    struct {
        rtl::Variant sequencial, numero;
    } m_numeroProprio;
};
