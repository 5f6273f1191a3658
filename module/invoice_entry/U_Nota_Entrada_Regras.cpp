// The before-post rules of the invoice header (Q_Nota_EntradaBeforePost).
#include "module/framework/U_RotinasGlobais_Fiscal.h"
#include "module/invoice_entry/U_Nota_Entrada_Dados.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

namespace {

const QString Advertencia = QStringLiteral(".:: Advertência ::.");

// Shows the message and aborts, which keeps the record from being posted. Because it does not
// return, code after a check may rely on the check having passed, and callers need no else branch.
[[noreturn]] void Recusa(const QString& texto, ui::MsgDlgType tipo = ui::mtError)
{
    ui::MessageDlg(texto, tipo, ui::mbOK);
    rtl::Abort();
}

// The text of a field the way the messages show it ("1234" for a whole number).
QString Texto(const db::Field& f)
{
    const rtl::Variant v = f.Value();
    // A whole value is printed without decimals, so 1234.0 reads "1234"; 12.5 and plain text use
    // the field's own text.
    if (v.isNumeric() && std::floor(v.toFloat()) == v.toFloat())
        return QString::number(v.toInt());
    return f.AsString();
}

// A field holding only blanks counts as empty, just like a null one. The test is on the text, so a
// stored 0 counts as filled.
bool Vazio(const db::Field& f)
{
    return f.IsNull() || f.AsString().trimmed().isEmpty();
}

// Holds one category's settings. When the category is not found, existe stays false and the flags
// stay 0, so a rule that tests a flag for 1 is not triggered by a missing category; code that
// needs the category must test existe.
struct TCategoria {
    bool existe = false;
    int devolucao = 0, ativa = 0, imprimeNotaDevolucao = 0, notaComplemento = 0;
    int solicitaNumeroRecepcao = 0, exigeOrdemCompraAnimais = 0, validarEmissaoOrdemCompra = 0;
    int utilizaPermissaoUsuario = 0, possuiRecepcaoFisica = 0;
    QString atualizaEstoqueEntrada;
};

// Reads the category afresh on each call. BeforePost, VerificaRecepcao,
// VerificaComplementoDevolucao and VerificaPermissaoCategoria each call it with the category now
// in the record, not the stored one. Null flags arrive as 0 through NVL, while
// ATUALIZA_ESTOQUE_ENTRADA is taken as it is.
TCategoria LeCategoria(db::Database& banco, const rtl::Variant& sequencial)
{
    db::Query q(&banco);
    q.SQL.SetText(QStringLiteral(
        "SELECT NVL(DEVOLUCAO, 0), NVL(ATIVA, 0), NVL(IMPRIME_NOTA_DEVOLUCAO, 0), NVL(NOTA_COMPLEMENTO, 0),\n"
        "       NVL(SOLICITA_NUMERO_RECEPCAO, 0), NVL(EXIGE_ORDEM_COMPRA_ANIMAIS, 0),\n"
        "       NVL(VALIDAR_EMISSAO_ORDEM_COMPRA, 0), NVL(UTILIZA_PERMISSAO_USUARIO, 0),\n"
        "       NVL(POSSUI_RECEPCAO_FISICA, 0), ATUALIZA_ESTOQUE_ENTRADA\n"
        "  FROM KORDA_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL"));
    q.ParamByName(QStringLiteral("SEQUENCIAL")).SetValue(sequencial);
    q.Open();
    TCategoria c;
    if (q.Eof())
        return c;
    // Columns are read by position, so these indexes must follow the SELECT list. A column
    // inserted in the middle shifts the ones after it; add new ones at the end.
    auto i = [&q](int n) { return int(q.Fields(n).AsInteger()); };
    c.existe = true;
    c.devolucao = i(0);
    c.ativa = i(1);
    c.imprimeNotaDevolucao = i(2);
    c.notaComplemento = i(3);
    c.solicitaNumeroRecepcao = i(4);
    c.exigeOrdemCompraAnimais = i(5);
    c.validarEmissaoOrdemCompra = i(6);
    c.utilizaPermissaoUsuario = i(7);
    c.possuiRecepcaoFisica = i(8);
    c.atualizaEstoqueEntrada = q.Fields(9).AsString();
    return c;
}

// A record whose insert is still pending: being inserted, or posted as an
// insert and back in edit after a failed save. A retry is the first try
// again, with every insert-only rule.
bool InsercaoPendente(const db::Dataset& D)
{
    return D.GetUpdateStatus() == db::UpdateStatus::Inserted;
}

// True only for the step into "F". An edit of an invoice already stored as "F" gives false, while
// a pending insert that arrives with "F" gives true, since its old situation is taken as empty.
bool Fechando(db::Dataset& D)
{
    const db::Field& s = D.FieldByName(QStringLiteral("SITUACAO"));
    const QString antiga = InsercaoPendente(D) ? QString() : s.OldValue().toString();
    return s.AsString() == u"F" && antiga != u"F";
}

} // namespace

// Runs the numbered rules in order, and the first refusal ends the post. Some rules also write to
// the record, so their order matters: rule 13 sets the ORIGEM that rule 18 tests, and rule 18
// takes the table locks before rule 20 draws a number. Values written by an earlier rule are not
// restored here when a later one refuses.
void TNota_Entrada_Dados::Q_Nota_EntradaBeforePost(db::Dataset& D)
{
    auto f = [&D](const char* name) -> db::Field& { return D.FieldByName(QString::fromUtf8(name)); };
    TEditorNotaEntrada& editor = Editor();
    const bool inserindo = InsercaoPendente(D);
    // The own number a failed try drew went back with its rollback: the retry
    // draws again, and checks the invoice without it, as the first try did.
    if (inserindo && !m_numeroProprio.sequencial.isNull() &&
        m_numeroProprio.sequencial == f("SEQUENCIAL_NOTA_ENTRADA").Value() &&
        m_numeroProprio.numero == f("NOTA_ENTRADA").Value())
        f("NOTA_ENTRADA").Clear();
    // Forgotten on every run, whether it matched or not; only rule 20 fills it again. It therefore
    // describes at most the number drawn by the latest attempt.
    m_numeroProprio = {};

    // 1. Invoices of the accounting API are kept by their own maintenance screen.
    if (!f("IMPORTACAO_KOLVARIN_API").IsNull() && f("IMPORTACAO_KOLVARIN_API").AsInteger() != 0)
        Recusa(QStringLiteral("Esse Documento foi importado pela API Contábil e não pode ser Reaberto! "
                              "Para manutenção utilizar o cadastro de Manutenção Nota Entrada! "));

    // 2. A key the fiscal authority does not report authorised ("N"): cancelled,
    // denied or any other situation, or unknown.
    const QString erroSefaz = editor.ErroChaveAcessoSefaz().trimmed();
    // The situation matters only when the invoice carries a key; without one, no reported
    // situation stops the post.
    if (!erroSefaz.isEmpty() && erroSefaz != u"N" && !Vazio(f("CHAVE_ACESSO_NFE")))
        Recusa(u"Não é permitido gravar essa Nota com a Chave de acesso " + f("CHAVE_ACESSO_NFE").AsString() +
               u" pois ela se encontra com a situação " + editor.ErroChaveAcessoSefaz() +
               u", na SEFAZ! Por favor,verifique! ");

    // 3. Series range of rural-producer NF-e (a series that is no number is out of range too).
    if (editor.vNFE_Produtor_Rural() == 1 && !Vazio(f("SERIE"))) {
        int serie = 0;
        // Both limits are allowed: 920 and 969 pass, 919 and 970 do not. An empty series skips the
        // rule.
        if (!rtl::TryStrToInt(f("SERIE").AsString().trimmed(), serie) || serie < 920 || serie > 969)
            Recusa(
                QStringLiteral("Série de NF-e Produtor Rural fora do invervalo permitido (920 a 969)! Por "
                               "favor, verifique configuração nos Parametros Comerciais, aba Faturamento!"));
    }

    // 4. The partner.
    if (!NotaGeradaPorXML && Vazio(D.FieldByName(editor.CampoParceiro())))
        Recusa(u"Informe o " + editor.Label1() + u" para prosseguir com o cadastro da Nota de Entrada");

    // 5. The same invoice typed twice, kinds differing only in letter case.
    {
        // Supplier and customer codes are separate number ranges in one comparison. Matching the
        // supplier column for null or not null as well keeps supplier 100 from being taken for
        // customer 100.
        const bool semFornecedor = f("CODIGO_FORNECEDOR").IsNull();
        QString sql = QStringLiteral("SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA\n"
                                     " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA\n");
        sql += semFornecedor ? QStringLiteral("   AND CODIGO_FORNECEDOR IS NULL\n")
                             : QStringLiteral("   AND CODIGO_FORNECEDOR IS NOT NULL\n");
        // The last condition leaves out the invoice itself, which would otherwise be found as its
        // own duplicate whenever it is saved again.
        sql += QStringLiteral("   AND NVL(CODIGO_FORNECEDOR, CODIGO_CLIENTE) = :PARCEIRO\n"
                              "   AND NOTA_ENTRADA = :NOTA_ENTRADA\n"
                              "   AND SERIE = :SERIE\n"
                              "   AND UPPER(ESPECIE) = UPPER(:ESPECIE)\n"
                              "   AND ORIGEM = :ORIGEM\n"
                              "   AND SEQUENCIAL_NOTA_ENTRADA <> :SEQUENCIAL_NOTA_ENTRADA\n");
        // The same flag guards the clause and its binding below, because the parameter exists only
        // when the clause was added.
        const bool comPropriedade = !f("ID_PROPRIEDADE_RURAL").IsNull();
        if (comPropriedade)
            sql += QStringLiteral("   AND ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL\n");
        db::Query q(&Data_Base);
        q.SQL.SetText(sql);
        q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(f("CODIGO_EMPRESA").Value());
        q.ParamByName(QStringLiteral("PARCEIRO"))
            .SetValue(semFornecedor ? f("CODIGO_CLIENTE").Value() : f("CODIGO_FORNECEDOR").Value());
        // An invoice numbered by the system has no number yet, since rule 20 comes later. It is
        // compared as 0, because in SQL a null would equal nothing.
        q.ParamByName(QStringLiteral("NOTA_ENTRADA"))
            .SetValue(f("NOTA_ENTRADA").IsNull() ? rtl::Variant(0) : f("NOTA_ENTRADA").Value());
        q.ParamByName(QStringLiteral("SERIE")).SetValue(f("SERIE").Value());
        q.ParamByName(QStringLiteral("ESPECIE")).SetValue(f("ESPECIE").Value());
        q.ParamByName(QStringLiteral("ORIGEM")).SetValue(f("ORIGEM").Value());
        q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))
            .SetValue(f("SEQUENCIAL_NOTA_ENTRADA").Value());
        if (comPropriedade)
            q.ParamByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).SetValue(f("ID_PROPRIEDADE_RURAL").Value());
        q.Open();
        // This is a question, not a refusal: only the answer No stops the post.
        if (q.Fields(0).AsInteger() > 0 &&
            ui::MessageDlg(
                QStringLiteral("Já existe uma Nota Fiscal lançada com os dados informados, divergindo "
                               "apenas caracteres em maiúsculo ou minúsculo no campo \"Espécie\".\r"
                               "Deseja realmente gravar essa Nota Fiscal?"),
                ui::mtConfirmation, ui::mbYesNo) == ui::mrNo)
            rtl::Abort();
    }

    // 6. Inactive partners.
    VerificaParceirosInativos(D);

    // 7. The document model.
    if (!editor.NotaFechada() && Vazio(f("CODIGO_MODELO_DOCUMENTO"))) {
        // Message and abort are written out instead of calling Recusa, because the focus has to
        // move between the two.
        ui::MessageDlg(QStringLiteral("É necessário informar o Modelo do Documento na Aba Dados! "),
                       ui::mtError, ui::mbOK);
        editor.Foca(QStringLiteral("TabSheetItens"));
        if (editor.Visivel())
            editor.Foca(QStringLiteral("DBEdtModeloDocumento"));
        rtl::Abort();
    }

    // 8. Category and supplier.
    const TCategoria categoria = LeCategoria(Data_Base, f("SEQUENCIAL_CATEGORIA_ENTRADA").Value());
    if (categoria.existe) {
        // Return categories are exempt from the supplier test. For the others, an unknown supplier
        // and one whose SITUACAO is not 'A' both give no row, hence the single message for the two
        // cases.
        if (categoria.devolucao != 1) {
            db::Query q(&Data_Base);
            q.SQL.SetText(QStringLiteral("SELECT CODIGO_FORNECEDOR, RAZAO_SOCIAL, UF, FORMA_CALCULO_DIFAL\n"
                                         "  FROM KORDA_MAT.FORNECEDOR\n"
                                         " WHERE CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR AND SITUACAO = 'A'"));
            q.ParamByName(QStringLiteral("CODIGO_FORNECEDOR")).SetValue(f("CODIGO_FORNECEDOR").Value());
            q.Open();
            // The supplier's calculation form replaces the one in the record only when the
            // supplier has one; otherwise the existing value stays.
            if (!q.Eof() && !Vazio(q.FieldByName(QStringLiteral("FORMA_CALCULO_DIFAL"))))
                f("FORMA_CALCULO_DIFAL")
                    .SetValue(q.FieldByName(QStringLiteral("FORMA_CALCULO_DIFAL")).Value());
            if (q.Eof()) {
                ui::MessageDlg(QStringLiteral("Fornecedor inexistente ou inativo!"), ui::mtError, ui::mbOK);
                if (editor.Visivel())
                    editor.Foca(QStringLiteral("DBEdit1"));
                rtl::Abort();
            }
        }
        if (categoria.ativa == 0 && inserindo)
            Recusa(QStringLiteral("Categoria informada não está ativa!"));
    }

    // 9 and 10. The electronic document's key against the typed fields.
    VerificaDocumentoEletronico(D);

    // 11. An invoice cannot complement itself.
    if (!f("NOTA_COMPLEMENTO").IsNull() && f("NOTA_COMPLEMENTO").Value() == f("NOTA_ENTRADA").Value() &&
        f("SERIE").AsString() == f("SERIE_COMPLEMENTO").AsString()) {
        // Number and series must both be equal to get here: 123/1 complementing 123/1 is refused,
        // 123/1 complementing 123/2 is not.
        ui::MessageBox(u"O N° da NF(" + Texto(f("NOTA_ENTRADA")) + u"/" + f("SERIE").AsString() + u")" +
                           u" não pode ser igual ao N° da NF Complementar(" + Texto(f("NOTA_COMPLEMENTO")) +
                           u"/" + f("SERIE_COMPLEMENTO").AsString() + u")",
                       Advertencia, ui::MB_ICONWARNING);
        rtl::Abort();
    }

    // 12. Purchase orders issued after the invoice.
    if (categoria.validarEmissaoOrdemCompra == 1 &&
        ExisteSQL(Data_Base,
                  QStringLiteral("SELECT 1 FROM KORDA_MAT.V_ORDEM_COMPRA_ENTREGUE\n"
                                 " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
                                 "   AND DATA_EMISSAO > :DATA_EMISSAO"),
                  {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), f("SEQUENCIAL_NOTA_ENTRADA").Value()},
                   {QStringLiteral("DATA_EMISSAO"), f("DATA_EMISSAO").Value()}}))
        Recusa(
            QStringLiteral("ATENÇÃO: Há orden(s) de compra(s) com a emissão maior que a emissão da nota !"));

    // 13. Origin of a new return invoice.
    if (inserindo && categoria.devolucao == 1)
        f("ORIGEM").SetAsString(categoria.imprimeNotaDevolucao == 1 ? QStringLiteral("D")
                                                                    : QStringLiteral("M"));

    // 14 and 15. Physical reception.
    bool recepcaoSolicitada = false, exigeOrdensAnimais = false;
    // Returns two answers through its reference arguments. The first is used at once; the second
    // waits until rule 21.
    VerificaRecepcao(D, recepcaoSolicitada, exigeOrdensAnimais);
    if (recepcaoSolicitada && f("ID_RECEPCAO_PRODUTO").IsNull())
        Recusa(
            QStringLiteral("A categoria usada esta marcada que Solicita Recepção , porém não existe recepção "
                           "para esta nota.\rInforme uma Recepção!"));

    // 16. Commitment and cost object under the unified chart of accounts.
    if (editor.PlanoContasUnificado() == 1)
        VerificaPlanoContasUnificado(D);

    // 17. The origin invoice of a complementary return.
    VerificaComplementoDevolucao(D);

    // 18. Own return invoices are numbered under an exclusive lock of both invoice tables.
    if (utiliza_nfe == 1 && tipo_ambiente == 1 && f("ORIGEM").AsString() == u"D" && inserindo)
        Data_Base.Execute(QStringLiteral("BEGIN\n"
                                         "  LOCK TABLE KORDA_MAT.NOTA_SAIDA IN EXCLUSIVE MODE;\n"
                                         "  LOCK TABLE KORDA_MAT.NOTA_ENTRADA IN EXCLUSIVE MODE;\n"
                                         "END;"));

    // 19. The own NF-e was cancelled.
    if (editor.retornaSituacaoNfe(f("SEQUENCIAL_NOTA_ENTRADA").AsFloat()) == u"C" &&
        f("SITUACAO").AsString() != u"C")
        f("SITUACAO").SetAsString(QStringLiteral("C"));

    // 20. Own numbering.
    if (inserindo && f("IMPRIME_NOTA").AsInteger() == 1) {
        // The return category is tested first, so a return invoice gets "DS" even when the
        // rural-producer setting is on.
        const QString tipo = categoria.devolucao == 1            ? QStringLiteral("DS")
                             : editor.vNFE_Produtor_Rural() == 1 ? QStringLiteral("NEP")
                                                                 : QStringLiteral("NE");
        db::Query Q_NumeroNFe(&Data_Base);
        Q_NumeroNFe.SQL.SetText(QStringLiteral(
            "SELECT KORDA_MAT.GERAR_NUMERO_NFE(:CODIGO_EMPRESA, :TIPO_NOTA) NUMERO_NOTA FROM DUAL"));
        Q_NumeroNFe.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(f("CODIGO_EMPRESA").Value());
        Q_NumeroNFe.ParamByName(QStringLiteral("TIPO_NOTA")).SetAsString(tipo);
        Q_NumeroNFe.Open();
        // Overwrites whatever number was in the field, so later rules and the post itself see the
        // drawn one.
        f("NOTA_ENTRADA").SetValue(Q_NumeroNFe.FieldByName(QStringLiteral("NUMERO_NOTA")).Value());
        // Rules after this one can still refuse, and the save itself can fail. Keeping the pair
        // lets the next attempt recognise the number: if 501 was drawn for record 77 and both are
        // still there, the field is cleared before the checks run again.
        m_numeroProprio = {f("SEQUENCIAL_NOTA_ENTRADA").Value(), f("NOTA_ENTRADA").Value()};
    }

    // 21. Cattle purchase orders.
    if (exigeOrdensAnimais && editor.OrdensCompraAnimais() == 0 && editor.valida_ordem_compra_animais())
        Recusa(QStringLiteral(
            "A Categoria informada exige que seja informada ao menos uma ordem de compra de animais!!"));

    // 22. A negative total.
    if (f("VALOR_TOTAL").AsFloat() < 0)
        Recusa(QStringLiteral(
                   "O valor total não pode ser negativo! Por favor, verifique se já foi informado o valor "
                   "total dos Produtos ou dos Serviços ou se o valor do desconto não está deixando o total "
                   "da nota com valor Negativo!"),
               ui::mtWarning);

    // 23. Stamp control.
    VerificaTimbrado(D);

    // 24. Expense contract.
    if (editor.contrato_despesa() == 1 && !f("ID_CONTRATO").IsNull() && !f("VENCIMENTO_PARCELA").IsNull() &&
        f("VENCIMENTO_PARCELA").AsDateTime() < f("DATA_ENTRADA").AsDateTime())
        Recusa(QStringLiteral(
            "Atenção! A data de entrada da nota não pode ser maior que a data de vencimento da "
            "parcela do título do contrato!"));

    // 25. Category rights.
    int possuiRecepcaoFisica = 0;
    // Fills possuiRecepcaoFisica as well as checking the rights, so it has to come before rule 26.
    VerificaPermissaoCategoria(D, possuiRecepcaoFisica);

    // 26. Reception date and freight cities while the invoice is open.
    if (!editor.NotaFechada()) {
        if (possuiRecepcaoFisica == 1)
            VerificaRecepcaoFisica(D);
        const QString modelo = f("CODIGO_MODELO_DOCUMENTO").AsString().trimmed();
        // For a stored invoice the situation before this edit counts, not the new one. One stored
        // as "F" is therefore exempt from the freight cities below even when it is being reopened.
        const QString situacaoGravada = inserindo ? QString() : f("SITUACAO").OldValue().toString();
        if ((modelo == u"57" || modelo == u"63" || modelo == u"67") &&
            (inserindo || situacaoGravada != u"F")) {
            if (f("ORIGEM_FRETE").IsNull())
                Recusa(QStringLiteral(
                    "Atenção! Para os Modelos Documento 57, 63 e 67 é obrigatório informar o campo "
                    "Município Origem. Por favor, verifique!"));
            if (f("DESTINO_FRETE").IsNull())
                Recusa(QStringLiteral(
                    "Atenção! Para os Modelos Documento 57, 63 e 67 é obrigatório informar o campo "
                    "Município Destino. Por favor, verifique!"));
        }
    }

    // 27. Closing an invoice whose category asks for the equipment of each item.
    if (Fechando(D))
        VerificaEquipamentos(D);
}

// Checks the commitment and cost object against the ledger account in three steps: the object must
// be allowed for the account, it is removed when the account keeps no cost centre, and the
// commitment must be a usable account. The removal comes second, so an object that is not allowed
// is refused before it could be cleared.
void TNota_Entrada_Dados::VerificaPlanoContasUnificado(db::Dataset& D)
{
    auto f = [&D](const char* name) -> db::Field& { return D.FieldByName(QString::fromUtf8(name)); };
    Editor().verifica_conta_contabil(f("CODIGO_EMPENHO").AsFloat());
    // The commitment's ledger account (the editor's Q_ContaContabil): its
    // cost-centre flag and how many cost objects it accepts.
    db::Query conta(&Data_Base);
    // The account is found by the commitment code, either in the invoice's company or in a company
    // that lists it as a branch in FILIAL.
    conta.SQL.SetText(QStringLiteral(
        "SELECT CC.CODIGO_CONTA_CONTABIL, NVL(CC.POSSUI_CENTRO_CUSTO, 0) POSSUI_CENTRO_CUSTO,\n"
        "       (SELECT COUNT(*) FROM KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO\n"
        "         WHERE CO.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) POSSUI_OBJETO_CUSTO\n"
        "  FROM KORDA_FIS.CONTA_CONTABIL CC\n"
        " WHERE CC.CONTA = :CODIGO_EMPENHO\n"
        "   AND (CC.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "     OR CC.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM KORDA_FIS.FILIAL FI\n"
        "                               WHERE FI.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))"));
    conta.ParamByName(QStringLiteral("CODIGO_EMPENHO")).SetValue(f("CODIGO_EMPENHO").Value());
    conta.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(f("CODIGO_EMPRESA").Value());
    conta.Open();
    // Without a matching account the values become null, 0 and 0. The first check is then skipped,
    // and the missing cost-centre flag clears the cost object further down.
    const rtl::Variant codigoConta = conta.IsEmpty() ? rtl::Variant() : conta.Fields(0).Value();
    const int possuiCentroCusto = conta.IsEmpty() ? 0 : int(conta.Fields(1).AsInteger());
    const int possuiObjetoCusto = conta.IsEmpty() ? 0 : int(conta.Fields(2).AsInteger());

    // An account with no listed cost objects accepts any of them. Once it lists at least one, the
    // invoice needs an active object from that list; a null object matches no row and is refused
    // as well.
    if (possuiObjetoCusto >= 1 &&
        !ExisteSQL(Data_Base,
                   QStringLiteral(
                       "SELECT 1 FROM KORDA_GER.OBJETO_CUSTO O, KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO\n"
                       " WHERE O.CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO AND O.ATIVO = 1\n"
                       "   AND CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
                       "   AND CO.CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL"),
                   {{QStringLiteral("CODIGO_OBJETO_CUSTO"), f("CODIGO_OBJETO_CUSTO").Value()},
                    {QStringLiteral("CODIGO_CONTA_CONTABIL"), codigoConta}}))
        Recusa(QStringLiteral(
            "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "));
    // The object is dropped silently, with no message, because the account takes no cost centre.
    if (possuiCentroCusto == 0 && !f("CODIGO_OBJETO_CUSTO").IsNull())
        f("CODIGO_OBJETO_CUSTO").SetValue(rtl::Variant());
    // An empty commitment is accepted. A filled one must be active, of financial type 1, belong to
    // the company or its parent, and be an account for which POSSUI_FILHOS gives 0.
    if (!f("CODIGO_EMPENHO").IsNull() &&
        !ExisteSQL(Data_Base,
                   QStringLiteral(
                       "SELECT 1 FROM KORDA_GER.EMPENHO E, KORDA_FIS.CONTA_CONTABIL CC\n"
                       " WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO AND E.ATIVO = 1 AND "
                       "E.TIPO_EMPENHO_FINANCEIRO = 1\n"
                       "   AND CC.CONTA = E.CODIGO_EMPENHO\n"
                       "   AND (CC.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                       "     OR CC.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM KORDA_FIS.FILIAL FI\n"
                       "                               WHERE FI.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))\n"
                       "   AND KORDA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CONTA) = 0"),
                   {{QStringLiteral("CODIGO_EMPENHO"), f("CODIGO_EMPENHO").Value()},
                    {QStringLiteral("CODIGO_EMPRESA"), f("CODIGO_EMPRESA").Value()}}))
        Recusa(QStringLiteral(
            "Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É "
            "necessário configurá-la no cadastro de Plano de Contas! "));
}

// Looks at the stored cost distribution of the items, not at the header fields. It is called only
// on the step into "F", so an open invoice may still be incomplete.
void TNota_Entrada_Dados::VerificaEquipamentos(db::Dataset& D)
{
    const rtl::Variant sequencial = D.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    // The category as stored for this invoice, not as typed.
    const bool informaEquipamento =
        ValorSQL(Data_Base,
                 QStringLiteral("SELECT NVL(C.INFORMAR_EQUIPAMENTO_ITEM, 0)\n"
                                "  FROM KORDA_MAT.NOTA_ENTRADA N, KORDA_MAT.CATEGORIA_NOTA_ENTRADA C\n"
                                " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
                                "   AND N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                 {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencial}})
            .toInt() == 1;
    if (!informaEquipamento)
        return;
    // A null ID_BEM and a 0 are treated alike. The query looks for faulty rows, so an invoice
    // without any distribution rows passes.
    if (ExisteSQL(Data_Base,
                  QStringLiteral("SELECT 1 FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O\n"
                                 " WHERE O.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
                                 "   AND NVL(O.ID_BEM, 0) = 0"),
                  {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencial}}))
        Recusa(QStringLiteral(
            "Atenção! Na Distribuição Financeira, o Patrimônio não foi informado!\r\nPor favor, "
            "verifique!"));
    // Applies only to materials whose group and family both match the company's fuel settings;
    // other items pass. If the company has no row in PARAMETRO_EMPRESA, the join finds nothing and
    // nothing is demanded. For fuel, quantity and current kilometres must both be filled and not
    // 0.
    if (ExisteSQL(Data_Base,
                  QStringLiteral(
                      "SELECT 1 FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O, KORDA_MAT.ITEM_ENTRADA I,\n"
                      "       KORDA_MAT.MATERIAL M, KORDA_MAT.NOTA_ENTRADA N, KORDA_FRO.PARAMETRO_EMPRESA P\n"
                      " WHERE O.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
                      "   AND I.SEQUENCIAL_ITEM_ENTRADA = O.SEQUENCIAL_ITEM_ENTRADA\n"
                      "   AND M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
                      "   AND N.SEQUENCIAL_NOTA_ENTRADA = O.SEQUENCIAL_NOTA_ENTRADA\n"
                      "   AND P.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
                      "   AND M.CODIGO_GRUPO = P.CODIGO_GRUPO_COMBUSTIVEL\n"
                      "   AND M.CODIGO_FAMILIA = P.CODIGO_FAMILIA_COMBUSTIVEL\n"
                      "   AND (NVL(O.QUANTIDADE_COMBUSTIVEL, 0) = 0 OR NVL(O.KM_ATUAL, 0) = 0)"),
                  {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencial}}))
        Recusa(
            QStringLiteral("Atenção! Na Distribuição Financeira, Favor informar em Frotas - Quantidade e KM "
                           "Atual !\r\nPor favor, verifique!"));
}

// Runs the same test for supplier, customer, carrier and requester, driven by a table. The active
// flag is read from ENTIDADE through the ID_ENTIDADE of each partner's own table. The first
// inactive partner stops the post, so a second one is reported only on the next attempt.
void TNota_Entrada_Dados::VerificaParceirosInativos(db::Dataset& D)
{
    // codigo and nome are fields of the invoice record; tabela and chave say where the partner is
    // looked up. For the carrier, for instance, SEQUENCIAL_TRANSPORTADORA is both the field and
    // the key.
    struct Parceiro {
        const char* codigo;
        const char* nome;
        const char* tabela;
        const char* chave;
        const char* mensagem;
    };
    static const Parceiro parceiros[] = {
        {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL_FORNECEDOR", "KORDA_MAT.FORNECEDOR", "CODIGO_FORNECEDOR",
         "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        {"CODIGO_CLIENTE", "RAZAO_SOCIAL_CLIENTE", "KORDA_FIN.CLIENTE", "CODIGO_CLIENTE",
         "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        {"SEQUENCIAL_TRANSPORTADORA", "RAZAO_SOCIAL", "KORDA_VEN.TRANSPORTADORA", "SEQUENCIAL_TRANSPORTADORA",
         "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de "
         "Entidades! "},
        {"CODIGO_FUNCIONARIO", "NOME", "KORDA_RH.FUNCIONARIO", "CODIGO_FUNCIONARIO",
         "Atenção! Esse Solicitante encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
    };
    for (const Parceiro& p : parceiros) {
        const db::Field& codigo = D.FieldByName(QString::fromUtf8(p.codigo));
        // A null or 0 code means the partner is not used. One with a code but no name in the
        // record is skipped too.
        if (codigo.IsNull() || codigo.AsFloat() == 0 || Vazio(D.FieldByName(QString::fromUtf8(p.nome))))
            continue;
        // Only table and column names go into the text; the code is bound.
        const rtl::Variant ativa = ValorSQL(
            Data_Base,
            u"SELECT E.ATIVA FROM " + QString::fromUtf8(p.tabela) + u" T, KORDA_VEN.ENTIDADE E\n WHERE T." +
                QString::fromUtf8(p.chave) + u" = :CODIGO AND E.ID_ENTIDADE = T.ID_ENTIDADE",
            {{QStringLiteral("CODIGO"), codigo.Value()}});
        // An ATIVA that converts to 0 counts as inactive.
        if (ativa.toInt() == 0)
            Recusa(QString::fromUtf8(p.mensagem));
    }
}

// Checks an electronic document step by step: key present, numeric series, known state, state with
// an authority code, and last the key against the typed fields. Each step supplies a value the
// last one needs, so the order cannot be changed freely. Rule 20 has not run yet, so the number
// compared is the one in the record at this point.
void TNota_Entrada_Dados::VerificaDocumentoEletronico(db::Dataset& D)
{
    auto f = [&D](const char* name) -> db::Field& { return D.FieldByName(QString::fromUtf8(name)); };
    TEditorNotaEntrada& editor = Editor();
    // For other models a leftover key is removed, so it is not posted with the invoice.
    if (!ModeloDocumentoEletronico()) {
        f("CHAVE_ACESSO_NFE").Clear();
        return;
    }
    // Common exit for the failures here. The divergence flag is set before the message and the
    // abort, so it is still set after the post was given up. An empty control name leaves the
    // focus where it is.
    auto advertencia = [this, &editor](const QString& texto, const QString& controle) {
        encontrouDivergencia = true;
        ui::MessageDlg(texto, ui::mtWarning, ui::mbOK);
        if (!controle.isEmpty())
            editor.Foca(controle);
        rtl::Abort();
    };
    if (Vazio(f("CHAVE_ACESSO_NFE")))
        advertencia(
            QStringLiteral("Para o Modelo de Documento Digitado é Obrigatório Informar a Chave de Acesso!"),
            QStringLiteral("DBEdit_ChaveAcessoNFe"));
    int serie = 0;
    // ValidaChaveAcesso takes the series as a number, so "001" is passed as 1 and "A1" is refused
    // here.
    if (!rtl::TryStrToInt(f("SERIE").AsString().trimmed(), serie))
        advertencia(QStringLiteral(
                        "Para Documento Eletrônico é Permitido Apenas Série Numérica, Por Favor Verifique!"),
                    QStringLiteral("DBEdit3"));
    const QString uf = f("UF_CLIENTE_FORNECEDOR").AsString();
    db::Query estado(&Data_Base);
    // Two cases get different messages: the state has no row at all, or it has a row whose
    // authority code is 0.
    estado.SQL.SetText(QStringLiteral("SELECT CODIGO_ORGAO_SEFAZ FROM KORDA_MAT.ESTADO WHERE UF = :UF"));
    estado.ParamByName(QStringLiteral("UF")).SetAsString(uf);
    estado.Open();
    if (estado.Eof())
        advertencia(
            u"Estado (" + uf +
                u") Informado no Cadastro do fornecedor, Não Informado no Cadastro de Estado, Por Favor "
                u"Verifique o Cadastro!",
            {});
    const int orgao = int(estado.Fields(0).AsInteger());
    if (orgao == 0)
        advertencia(u"É Necessário informar o Código do Orgão Sefaz para o Estado " + uf +
                        u", Esse Código deve ser informado no Cadastro de estado!",
                    {});

    // The issuer's tax number; the company's is empty for "<Todas>".
    QString cnpjEmitente;
    // With a rural property the issuer's number stays empty. Otherwise it comes from the customer
    // when there is no supplier code, and from the supplier in the other case.
    if (f("ID_PROPRIEDADE_RURAL").IsNull())
        cnpjEmitente =
            f("CODIGO_FORNECEDOR").IsNull() ? f("CGC_CLIENTE").AsString() : f("CGC_FORNECEDOR").AsString();
    // The company comes from EmpresaSelecionada, not from the record's CODIGO_EMPRESA.
    const double empresa = EmpresaSelecionada();
    const QString cnpjEmpresa =
        empresa == 0 ? QString()
                     : ValorSQL(Data_Base,
                                QStringLiteral("SELECT KORDA.SO_NUMERO(CGC) FROM KORDA_FIS.EMPRESA\n"
                                               " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                                {{QStringLiteral("CODIGO_EMPRESA"), rtl::Variant(empresa)}})
                           .toString();
    // An empty answer means the key agrees with the fields. A model text that is no number is
    // passed as 0, which is what QString::toInt returns for it.
    const QString mensagem = ValidaChaveAcesso(f("CHAVE_ACESSO_NFE").AsString(), orgao, cnpjEmitente,
                                               f("DATA_EMISSAO").AsDateTime(),
                                               int(f("CODIGO_MODELO_DOCUMENTO").AsString().toInt()), serie,
                                               int(f("NOTA_ENTRADA").AsInteger()), cnpjEmpresa);
    // A key that contradicts the typed fields is refused on every path, with
    // the editor or without it (import, closing), like the other key checks.
    if (!mensagem.isEmpty())
        advertencia(mensagem, editor.Visivel() ? QStringLiteral("DBEdit_ChaveAcessoNFe") : QString());
}

// Compares what the category says about stock with the receptions on record. Both reference
// arguments are set before the early return, so the caller can use them for every flow and
// category.
void TNota_Entrada_Dados::VerificaRecepcao(db::Dataset& D, bool& RecepcaoSolicitada, bool& ExigeOrdensAnimais)
{
    auto f = [&D](const char* name) -> db::Field& { return D.FieldByName(QString::fromUtf8(name)); };
    const TCategoria c = LeCategoria(Data_Base, f("SEQUENCIAL_CATEGORIA_ENTRADA").Value());
    RecepcaoSolicitada = c.solicitaNumeroRecepcao == 1;
    ExigeOrdensAnimais = c.exigeOrdemCompraAnimais == 1;
    // Only flow "EN" with a category that is not a return goes on to look for a reception.
    if (vFluxoEntrada != u"EN" || c.devolucao == 1)
        return;
    TRetornoNFOrigem ref;
    ref.codigo_empresa = f("CODIGO_EMPRESA").AsFloat();
    ref.sequencial_nota_entrada = f("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
    ref.Nota_Entrada = f("NOTA_ENTRADA").AsFloat();
    ref.Serie = f("SERIE").AsString();
    ref.Nota_Complemento = f("NOTA_COMPLEMENTO").AsFloat();
    ref.Serie_Complemento = f("SERIE_COMPLEMENTO").AsString();
    ref.devolucao = c.devolucao;
    ref.cod_cli_for = f("CODIGO_FORNECEDOR").AsFloat();
    // For a complement, the answer of BuscaNFOrigem replaces the whole structure, so the search
    // below uses the number, series and partner it returned instead of the invoice's own.
    if (c.notaComplemento == 1)
        ref = BuscaNFOrigem(ref);
    // A reception matches by number, series and the entity behind the supplier code. The company
    // is not part of this search.
    const bool existe =
        ExisteSQL(Data_Base,
                  QStringLiteral("SELECT 1 FROM KORDA_VEN.RECEPCAO_PRODUTO R\n"
                                 " WHERE R.NUMERO_NOTA_ENTRADA = :NOTA_ENTRADA AND R.SERIE = :SERIE\n"
                                 "   AND R.ID_ENTIDADE = (SELECT F.ID_ENTIDADE FROM KORDA_MAT.FORNECEDOR F\n"
                                 "                         WHERE F.CODIGO_FORNECEDOR = :PARCEIRO)"),
                  {{QStringLiteral("NOTA_ENTRADA"), rtl::Variant(ref.Nota_Entrada)},
                   {QStringLiteral("SERIE"), rtl::Variant(ref.Serie)},
                   {QStringLiteral("PARCEIRO"), rtl::Variant(ref.cod_cli_for)}});
    // A category that updates stock is refused when it asks for a reception, none exists and none
    // is linked. A category that does not update stock is refused when one does exist. If a
    // reception exists but is not linked, this method passes and the check right after the call
    // refuses it.
    if (c.atualizaEstoqueEntrada == u"S") {
        // The message asks for a reception, so it is raised when none exists.
        if (!existe && RecepcaoSolicitada && f("ID_RECEPCAO_PRODUTO").IsNull())
            Recusa(
                QStringLiteral("Não existe recepção para esta nota. É necessário recepcionar a mercadoria."));
    } else if (existe) {
        Recusa(QStringLiteral(
            "A categoria usada é do tipo \"não atualiza estoque entrada\", porém existe recepção "
            "para esta nota.\rNão é possível gravar a nota."));
    }
}

// Applies only to categories that are both complement and return, and only on the step into "F";
// until then the origin invoice may be missing.
void TNota_Entrada_Dados::VerificaComplementoDevolucao(db::Dataset& D)
{
    auto f = [&D](const char* name) -> db::Field& { return D.FieldByName(QString::fromUtf8(name)); };
    const TCategoria c = LeCategoria(Data_Base, f("SEQUENCIAL_CATEGORIA_ENTRADA").Value());
    if (c.notaComplemento != 1 || c.devolucao != 1 || !Fechando(D))
        return;
    // The customer comes first in NVL, the reverse of rule 5, and is compared with the record's
    // CODIGO_CLIENTE. A null number, series or customer matches nothing and leads to the message
    // below.
    if (ExisteSQL(Data_Base,
                  QStringLiteral("SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA\n"
                                 " WHERE NOTA_ENTRADA = :NOTA_COMPLEMENTO AND SERIE = :SERIE_COMPLEMENTO\n"
                                 "   AND NVL(CODIGO_CLIENTE, CODIGO_FORNECEDOR) = :CODIGO_CLIENTE"),
                  {{QStringLiteral("NOTA_COMPLEMENTO"), f("NOTA_COMPLEMENTO").Value()},
                   {QStringLiteral("SERIE_COMPLEMENTO"), f("SERIE_COMPLEMENTO").Value()},
                   {QStringLiteral("CODIGO_CLIENTE"), f("CODIGO_CLIENTE").Value()}}))
        return;
    ui::MessageBox(
        u"A categoria Informada (" + f("NOME_CATEGORIA").AsString() +
            u") é do tipo \"Nota de Complemento\" e necessita da NF de Origem. \rA NF informada (" +
            Texto(f("NOTA_COMPLEMENTO")) + u"-" + f("SERIE_COMPLEMENTO").AsString() + u") não existe.",
        Advertencia, ui::MB_ICONWARNING);
    rtl::Abort();
}

// Checks the stamp number against the supplier's registered stamps and copies the control's id and
// expiry date into the invoice.
void TNota_Entrada_Dados::VerificaTimbrado(db::Dataset& D)
{
    auto f = [&D](const char* name) -> db::Field& { return D.FieldByName(QString::fromUtf8(name)); };
    // Companies with another country code, and invoices without a stamp number, skip the whole
    // check, and the two target fields stay as they are.
    if (CodigoPaisEmpresa != 5860 || Vazio(f("NUMERO_TIMBRADO")))
        return;
    db::Query q(&Data_Base);
    // The stamp may be registered for the supplier itself or for a supplier that shares its entity
    // with the invoice's customer. That second way covers invoices that carry only a customer
    // code. Of several matches the first is used, which is the one with the earliest
    // DATA_VALIDADE.
    q.SQL.SetText(
        QStringLiteral("SELECT ID_CONTROLE_TIMBRADO, DATA_VALIDADE FROM KORDA_FIS.CONTROLE_TIMBRADO\n"
                       " WHERE NUMERO_TIMBRADO = :NUMERO_TIMBRADO\n"
                       "   AND (CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR\n"
                       "     OR CODIGO_FORNECEDOR IN (SELECT F.CODIGO_FORNECEDOR FROM KORDA_MAT.FORNECEDOR "
                       "F, KORDA_FIN.CLIENTE C\n"
                       "                               WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE AND "
                       "F.ID_ENTIDADE = C.ID_ENTIDADE))\n"
                       " ORDER BY DATA_VALIDADE"));
    q.ParamByName(QStringLiteral("NUMERO_TIMBRADO")).SetValue(f("NUMERO_TIMBRADO").Value());
    q.ParamByName(QStringLiteral("CODIGO_FORNECEDOR")).SetValue(f("CODIGO_FORNECEDOR").Value());
    q.ParamByName(QStringLiteral("CODIGO_CLIENTE")).SetValue(f("CODIGO_CLIENTE").Value());
    q.Open();
    if (q.Eof())
        Recusa(QStringLiteral("Número Timbrado inválido ou não cadastrado! Por favor, verifique!"));
    f("ID_CONTROLE_TIMBRADO").SetValue(q.Fields(0).Value());
    f("DATA_VALIDADE").SetValue(q.Fields(1).Value());
}

// Refuses a category that is missing, inactive or not granted to the user, with one message for
// the three cases.
void TNota_Entrada_Dados::VerificaPermissaoCategoria(db::Dataset& D, int& PossuiRecepcaoFisica)
{
    const TCategoria c =
        LeCategoria(Data_Base, D.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).Value());
    // The active flag is tested on every post here, not only on inserts as in rule 8. The user
    // list is consulted only when the category asks for it, and USER is the database login of the
    // session, so the rights belong to that login.
    const bool permitida =
        c.existe && c.ativa == 1 &&
        (c.utilizaPermissaoUsuario == 0 ||
         ExisteSQL(Data_Base,
                   QStringLiteral("SELECT 1 FROM KORDA_MAT.CATEGORIA_ENTRADA_USUARIO\n"
                                  " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL AND USUARIO = USER"),
                   {{QStringLiteral("SEQUENCIAL"),
                     D.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).Value()}}));
    if (!permitida)
        Recusa(
            QStringLiteral("Usuário não possui permissão para a Categoria escolhida! Por favor, verifique!"));
    // Reached only when the category is allowed, because Recusa does not return.
    PossuiRecepcaoFisica = c.possuiRecepcaoFisica;
}

// Brings the entry date in line with the physical reception. It can end in four ways: no dated
// reception or equal dates pass, an issue date after the reception is refused, and any other
// difference is put to the user.
void TNota_Entrada_Dados::VerificaRecepcaoFisica(db::Dataset& D)
{
    auto f = [&D](const char* name) -> db::Field& { return D.FieldByName(QString::fromUtf8(name)); };
    db::Query q(&Data_Base);
    // Unlike the search in VerificaRecepcao, this one also filters by company and document type
    // 'N'. Only the first row is used.
    q.SQL.SetText(
        QStringLiteral("SELECT R.ID_RECEPCAO_PRODUTO, R.DATA_RECEPCAO FROM KORDA_VEN.RECEPCAO_PRODUTO R, "
                       "KORDA_VEN.ENTIDADE E\n"
                       " WHERE R.NUMERO_NOTA_ENTRADA = :NOTA_ENTRADA AND R.SERIE = :SERIE\n"
                       "   AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.TIPO_DOCUMENTO = 'N'\n"
                       "   AND E.ID_ENTIDADE = R.ID_ENTIDADE AND E.CODIGO_ENTIDADE = :CODIGO_FORNECEDOR"));
    q.ParamByName(QStringLiteral("NOTA_ENTRADA")).SetValue(f("NOTA_ENTRADA").Value());
    q.ParamByName(QStringLiteral("SERIE")).SetValue(f("SERIE").Value());
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(f("CODIGO_EMPRESA").Value());
    q.ParamByName(QStringLiteral("CODIGO_FORNECEDOR")).SetValue(f("CODIGO_FORNECEDOR").Value());
    q.Open();
    if (q.Eof() || q.Fields(1).IsNull())
        return;
    const double recepcao = q.Fields(1).AsDateTime();
    if (recepcao == f("DATA_ENTRADA").AsDateTime())
        return;
    const QString onde =
        u"! Recepção Física no. " + Texto(q.Fields(0)) + u" feita na data: " + rtl::DateToStr(recepcao);
    // Tested before the question, because changing the entry date could not cure it: goods
    // received on the 8th cannot belong to an invoice issued on the 10th. Issued on the 5th and
    // entered on the 9th, the same reception leads to the question instead.
    if (f("DATA_EMISSAO").AsDateTime() > recepcao)
        Recusa(u"Atenção! Existem problemas com a Data Emissão e Entrada da Nota. A Data Emissão da Nota "
               u"está maior "
               u"que a Data da Recepção Física das mercadorias" +
                   onde + u"! Verifique!",
               ui::mtWarning);
    // Anything but Yes aborts, so the post goes on only with both dates equal.
    if (ui::MessageDlg(
            u"Atenção! A Data Entrada da Nota está diferente da Data da Recepção Física das mercadorias" +
                onde + u"! Deseja atualizar a Data Entrada da Nota? (S/N)",
            ui::mtInformation, ui::mbYesNo) != ui::mrYes)
        rtl::Abort();
    // Written while the record is still being prepared, so the new date is saved by this same
    // post.
    f("DATA_ENTRADA").SetAsDateTime(recepcao);
}
