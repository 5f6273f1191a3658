// The manager window's steps after invoicing: around the NF-e send and
// resolve, and the "Monitoramento" button.
#include "module/edoc_manager/core/U_eDoc.h"

#include "module/edoc_manager/after_invoicing/U_eDoc_Boletos.h"
#include "module/edoc_manager/after_invoicing/U_eDoc_Cartao.h"
#include "module/edoc_manager/after_invoicing/U_eDoc_Monitoramento.h"
#include "module/edoc_manager/after_invoicing/U_eDoc_SupplierPay.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <QPushButton>

// Returns whether the send should go on. The card check runs only if the Supplier Pay validation
// did not throw, since that exception passes through to the caller. Tabs other than the load list
// one skip both checks.
bool TF_eDoc::integracoesAntesEnvioNFe(db::Query& Q_Documentos)
{
    if (!m_nucleo->abaVisivel(TAbaEdoc::Romaneio))
        return true;
    TSupplierPay(*m_nucleo).validarPreAutorizacoesSupplierPay();
    const std::vector<double> recusadas = TVendasCartao(*m_nucleo).validarPreAutorizacaoCartao();
    if (recusadas.empty())
        return true;
    // A refused card sale is not sent: it leaves the selection.
    db::Query fora(m_nucleo->banco());
    fora.SQL.SetText(QStringLiteral("DELETE FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1 AND NUMERO = :NUMERO"));
    for (double id : recusadas) {
        fora.ParamByName(QStringLiteral("NUMERO")).SetAsFloat(id);
        fora.ExecSQL();
    }
    // Reopened so that the result is read again after the deletes. If three documents were
    // selected and all three were refused, the set is now empty and false stops the send.
    Q_Documentos.Close();
    Q_Documentos.Open();
    return !Q_Documentos.IsEmpty();
}

// The invoicing is reported before its boletos are requested, and card transactions are captured
// last.
void TF_eDoc::integracoesPagamentoNFe()
{
    TSupplierPay supplier(*m_nucleo);
    supplier.enviarFaturamentoSupplierPay();
    supplier.solicitarBoletosSupplierPay();
    TVendasCartao(*m_nucleo).capturarTransacoesCartao();
}

// Leaves Q_Documentos at its end. An error raised for one invoice ends the loop, so the invoices
// after it are not processed in that call.
void TF_eDoc::cancelamentosSupplierPayNFe(db::Query& Q_Documentos)
{
    TSupplierPay supplier(*m_nucleo);
    for (Q_Documentos.First(); !Q_Documentos.Eof(); Q_Documentos.Next())
        supplier.cancelarFaturamentoSupplierPay(
            Q_Documentos.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat());
}

void TF_eDoc::integracoesMonitoramentoNFe()
{
    // One object serves all the steps, each with its own query. The first two depend on flags held
    // by the core, the last on the parameters of the current company, read from the database.
    TMonitoramentoRomaneios monitoramento(*m_nucleo, this);
    if (m_nucleo->utilizaSistemaMonitoramento)
        monitoramento.enviarRomaneiosMonitoramento();
    if (m_nucleo->utilizaIntegracaoSafeTrace)
        monitoramento.enviarRomaneiosSafeTrace();
    if (monitoramento.utilizaMonitoramentoIntegracao(m_nucleo->empresaAtual()))
        monitoramento.enviarMonitoramentoViagens();
}

void TF_eDoc::BtnMonitoramentoClick(QObject*)
{
    // A disabled button emits no click, but the handler can also be called directly, and then this
    // test stops it.
    if (!BtnMonitoramento->isEnabled())
        return;
    if (ui::MessageDlg(QStringLiteral("Confirma o envio do XML Viagem para Monitoramento?"),
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    TMonitoramentoRomaneios(*m_nucleo, this).enviarRomaneiosMonitoramento();
}
