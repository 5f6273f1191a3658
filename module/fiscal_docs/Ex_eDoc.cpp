/*
 * Opens the e-document manager for one document, load list, trip or purchase order, chosen by an
 * entry number. Each entry first looks up the company that owns the id, since the manager is
 * created for a company, and then calls the matching method of the manager. The id travels in one
 * of two ways: as an argument, or through a numbered key list that is filled before the call.
 */
#include "module/fiscal_docs/Ex_eDoc.h"

#include "module/fiscal_docs/U_ImplementsEdoc.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"

namespace {

// Expects a query with one :ID parameter and the company in its first column. Gives 0 when there
// is no row or the company is null; the null test matters for MIN, which returns one null row when
// nothing matches.
double empresaDoDocumentoEdoc(const QString& sql, int id)
{
    db::Query q(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    q.SQL.SetText(sql);
    q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
    q.Open();
    return q.IsEmpty() || q.Fields(0).IsNull() ? 0 : q.Fields(0).AsFloat();
}

} // namespace

extern "C" void Ex_Gerenciador_eDoc(int Entrada, int Id)
{
    // NF-e and purchase orders pass the id straight to the manager, so no key list is touched.
    if (Entrada == 1) {
        const double empresa = empresaDoDocumentoEdoc(
            QStringLiteral("SELECT CODIGO_EMPRESA FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"),
            Id);
        const std::shared_ptr<IImplementsEdoc> tela = CriaTelaEdoc(0, empresa);
        tela->gerenciarNFe(Id);
        return;
    }
    if (Entrada == 2) {
        // A load list can hold several invoices, so MIN settles on one company: invoices of
        // companies 3 and 7 open the manager for company 3.
        const double empresa = empresaDoDocumentoEdoc(
            QStringLiteral(
                "SELECT MIN(CODIGO_EMPRESA) FROM KORDA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = :ID"),
            Id);
        const std::shared_ptr<IImplementsEdoc> tela = CriaTelaEdoc(0, empresa);
        // Clearing comes first, since keys left from an earlier use would otherwise be managed
        // together with this one.
        LimpaClausulaIn(14);
        InsereClausulaIn(14, rtl::Variant(Id));
        tela->gerenciarRomaneio();
        return;
    }
    if (Entrada == 3 || Entrada == 4) {
        // A CT-e (key list 15) or a trip (key list 14).
        const double empresa = empresaDoDocumentoEdoc(
            Entrada == 3
                ? QStringLiteral("SELECT CODIGO_EMPRESA FROM KORDA_FIS.CTE WHERE ID_CTE = :ID")
                : QStringLiteral("SELECT CODIGO_EMPRESA FROM KORDA_FIS.CTE_VIAGEM WHERE ID_CTE_VIAGEM = :ID"),
            Id);
        const std::shared_ptr<IImplementsEdoc> tela = CriaTelaEdoc(0, empresa);
        // Trips share list 14 with the load lists of entry 2, so whatever that list held is lost
        // here.
        const int lista = Entrada == 3 ? 15 : 14;
        LimpaClausulaIn(lista);
        InsereClausulaIn(lista, rtl::Variant(Id));
        if (Entrada == 3)
            tela->gerenciarCTe();
        else
            tela->gerenciarViagem();
        return;
    }
    if (Entrada == 5) {
        // An MDF-e, placed in key list 16 for the MDF-e entry.
        const double empresa = empresaDoDocumentoEdoc(
            QStringLiteral("SELECT CODIGO_EMPRESA FROM KORDA_FIS.MDFE WHERE ID_MDFE = :ID"), Id);
        const std::shared_ptr<IImplementsEdoc> tela = CriaTelaEdoc(0, empresa);
        LimpaClausulaIn(16);
        InsereClausulaIn(16, rtl::Variant(Id));
        tela->gerenciarMDFe();
        return;
    }
    if (Entrada == 6) {
        // An NFS-e, placed in key list 30 for the NFS-e entry.
        const double empresa = empresaDoDocumentoEdoc(
            QStringLiteral("SELECT CODIGO_EMPRESA FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"),
            Id);
        const std::shared_ptr<IImplementsEdoc> tela = CriaTelaEdoc(0, empresa);
        LimpaClausulaIn(30);
        InsereClausulaIn(30, rtl::Variant(Id));
        // The list number is passed along as well, so it must stay equal to the one filled above.
        tela->gerenciarNFSe(30);
        return;
    }
    if (Entrada == 7) {
        // A cattle purchase order: the NF-e of its settlements.
        const double empresa = empresaDoDocumentoEdoc(
            QStringLiteral(
                "SELECT CODIGO_EMPRESA FROM KORDA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID"),
            Id);
        // The temporary pointer lives until the end of the statement, which keeps the manager
        // alive for the whole call.
        CriaTelaEdoc(0, empresa)->gerenciarOrdemCompra(Id);
        return;
    }
    // Reached by a number outside 1 to 7, before any manager is created.
    throw Excecao(QStringLiteral("Entrada do gerenciador e-Doc desconhecida: %1").arg(Entrada));
}
