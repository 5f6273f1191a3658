/*
 * Runs the incoming-invoice list query and hangs the header rules on its dataset events. Opening
 * selects the SQL filter blocks, inserting fills the defaults, posting locks editor fields and
 * updates related records, and deleting can be refused. The rules reach the form through Editor()
 * and the server through Data_Base, with two replaceable functions giving the current company and
 * the clock. The current row of Q_Empresa is shared state, because a new invoice takes its company
 * from it. Two separate lookups follow the chain of complementary invoices and tell whether the
 * document model is electronic.
 */
#include "module/invoice_entry/U_Nota_Entrada_Dados.h"

#include "module/framework/U_RotinasGlobais_SQL.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

#include <cmath>
#include <set>

TNota_Entrada_Dados::TNota_Entrada_Dados(db::Database& Data_Base)
    : Data_Base(Data_Base)
{
    Q_Nota_Entrada.Name = QStringLiteral("Q_Nota_Entrada");
    Q_Nota_Entrada.SetDatabase(&Data_Base);
    Q_Nota_Entrada.SQL.SetText(SQLNotaEntrada());
    // Copied before the first open, so this text still has the filter blocks as SQLNotaEntrada()
    // delivers them; Q_Nota_EntradaBeforeOpen switches blocks in the query's own text later.
    SQLOriginalNotaEntrada = Q_Nota_Entrada.SQL.Text();
    Q_Nota_Entrada.SetCachedUpdates(true);
    PreparaUpd_Nota_Entrada(Upd_Nota_Entrada);
    Q_Nota_Entrada.SetUpdateObject(&Upd_Nota_Entrada);
    Q_Nota_Entrada.BeforeOpen = [this](db::Dataset& d) { Q_Nota_EntradaBeforeOpen(d); };
    Q_Nota_Entrada.AfterInsert = [this](db::Dataset& d) { Q_Nota_EntradaAfterInsert(d); };
    Q_Nota_Entrada.BeforePost = [this](db::Dataset& d) { Q_Nota_EntradaBeforePost(d); };
    Q_Nota_Entrada.AfterPost = [this](db::Dataset& d) { Q_Nota_EntradaAfterPost(d); };
    Q_Nota_Entrada.BeforeDelete = [this](db::Dataset& d) { Q_Nota_EntradaBeforeDelete(d); };

    Q_Empresa.Name = QStringLiteral("Q_Empresa");
    Q_Empresa.SetDatabase(&Data_Base);
    // Company 7 is labelled "(07) " plus its name. The sort is on that label, and in binary order
    // "(" comes before "<", so "<Todas>" then follows the permitted companies and the first row is
    // a real one when the user has at least one.
    Q_Empresa.SQL.SetText(QStringLiteral("SELECT CODIGO_EMPRESA, '(' || TRIM(TO_CHAR(CODIGO_EMPRESA, '09')) "
                                         "|| ') ' || RAZAO_SOCIAL RAZAO_SOCIAL,\n"
                                         "       CGC CNPJ\n"
                                         "  FROM KORDA_FIS.EMPRESA\n"
                                         " WHERE KORDA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1\n"
                                         "UNION\n"
                                         "SELECT 0, '<Todas>', NULL FROM DUAL\n"
                                         " ORDER BY 2"));

    // The constructor parameter hides the member of the same name and is not captured, so the
    // lambda must write this->Data_Base. Both functions are defaults that an owner may replace
    // after construction.
    EmpresaAtual = [this] {
        return ValorSQL(this->Data_Base, QStringLiteral("SELECT KORDA.PKG_KORDA.GET_EMPRESA FROM DUAL"))
            .toFloat();
    };
    DataHoraServidor = [this] {
        return ValorSQL(this->Data_Base, QStringLiteral("SELECT SYSDATE FROM DUAL")).toDateTime();
    };
}

TNota_Entrada_Dados::~TNota_Entrada_Dados() = default;

// Gives callers an object in either case, so the rules need no null test. The fallback is a member
// with state of its own: a partner choice made without an editor is remembered there and read back
// by CampoParceiro.
TEditorNotaEntrada& TNota_Entrada_Dados::Editor()
{
    return m_editor ? *m_editor : m_semEditor;
}

// Zero stands for three cases: list closed, list empty, or "<Todas>" selected. Callers that need a
// real company must replace it, as Q_Nota_EntradaAfterInsert does with EmpresaAtual.
double TNota_Entrada_Dados::EmpresaSelecionada() const
{
    if (!Q_Empresa.Active() || Q_Empresa.IsEmpty())
        return 0;
    return Q_Empresa.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
}

void TNota_Entrada_Dados::Q_Nota_EntradaBeforeOpen(db::Dataset&)
{
    // A non-zero CHAVE lists that one invoice whatever its entry date.
    AtivaBlocosSQL(Q_Nota_Entrada, {QStringLiteral("DATA")}, false);
    if (Q_Nota_Entrada.ParamByName(QStringLiteral("CHAVE")).AsFloat() == 0)
        AtivaBlocosSQL(Q_Nota_Entrada, {QStringLiteral("DATA")}, true);
    else
        AtivaBlocosSQL(Q_Nota_Entrada, {QStringLiteral("CHAVE")}, true);
    // The type is set on each open; no value is assigned here.
    db::Param& seq = Q_Nota_Entrada.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"));
    seq.SetDataType(db::FieldType::Float);
}

// Fills a new row before the user sees it. Both sequence numbers are drawn here and not at post,
// so an insert that is cancelled leaves a gap in them.
void TNota_Entrada_Dados::Q_Nota_EntradaAfterInsert(db::Dataset& D)
{
    auto f = [&D](const char* name) -> db::Field& { return D.FieldByName(QString::fromUtf8(name)); };
    f("TIPO_FRETE").SetAsString(QStringLiteral("C"));
    for (const char* n : {"TOTAL_PRODUTOS", "VALOR_SERVICO", "VALOR_TOTAL"})
        f(n).SetAsFloat(0);
    f("SEQUENCIAL_NOTA_ENTRADA")
        .SetValue(ValorSQL(Data_Base, QStringLiteral("SELECT KORDA_MAT.SQ_NOTA_ENTRADA.NEXTVAL FROM DUAL")));
    // EmpresaSelecionada answers 0 while the list is closed, so it is opened first. With "<Todas>"
    // current the invoice still gets a real company, the one of the connection: selected 3 gives
    // 3, selected 0 gives EmpresaAtual().
    if (!Q_Empresa.Active())
        Q_Empresa.Open();
    const double empresa = EmpresaSelecionada() != 0 ? EmpresaSelecionada() : EmpresaAtual();
    f("CODIGO_EMPRESA").SetAsFloat(empresa);
    db::Query q(&Data_Base);
    // The outer join keeps the company row when its country is not found; CODIGO_PAIS is then null
    // while the name and state are still filled.
    q.SQL.SetText(QStringLiteral(
        "SELECT E.RAZAO_SOCIAL, E.UF, P.CODIGO_PAIS FROM KORDA_FIS.EMPRESA E, KORDA_FIS.PAIS P\n"
        " WHERE P.ID_PAIS(+) = E.ID_PAIS AND E.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(empresa);
    q.Open();
    // No company row leaves the three fields null instead of reading past the end of the query.
    f("RAZAO_SOCIAL_EMPRESA").SetValue(q.Eof() ? rtl::Variant() : q.Fields(0).Value());
    f("UF_EMPRESA").SetValue(q.Eof() ? rtl::Variant() : q.Fields(1).Value());
    f("CODIGO_PAIS").SetValue(q.Eof() ? rtl::Variant() : q.Fields(2).Value());
    if (!q.Eof() && q.Fields(2).AsInteger() == 598)
        f("SERIE").SetAsString(QStringLiteral("A"));
    f("CONFERIDA").SetAsString(QStringLiteral("N"));
    // The whole part of the server's date is kept, so 45000.75 is stored as 45000, midnight of the
    // same day.
    f("DATA_ENTRADA").SetAsDateTime(std::floor(DataHoraServidor()));
    f("SENHA").SetValue(
        ValorSQL(Data_Base, QStringLiteral("SELECT KORDA_MAT.SQ_SENHA_NOTA.NEXTVAL FROM DUAL")));
    for (const char* n :
         {"SUBSTITUICAO_ICMS", "FRETE", "DESCONTOS", "DESPESAS_ACESSORIAS", "VALOR_IPI", "VALOR_SERVICO"})
        f(n).SetAsFloat(0);
    f("SITUACAO").SetAsString(QStringLiteral("A"));
    f("DESCRICAO_SITUACAO").SetAsString(QStringLiteral("ABERTA"));
    f("ORIGEM").SetAsString(QStringLiteral("M"));
    f("TRANSFERENCIA").SetAsInteger(0);
    f("CODIGO_INDICE").SetAsInteger(1);
    f("IMPORTADA").SetAsInteger(0);
    f("TIPO_DOCUMENTOS_RELACIONADOS").SetAsString(QStringLiteral("NE"));
    for (const char* n : {"RATEIO_MANUAL", "VOUCHER", "VOUCHER_UTILIZADO", "VALOR_RESSARCIMENTO"})
        f(n).SetAsInteger(0);
    // A new invoice starts on the supplier side; 0 also undoes a client binding left by the
    // invoice shown before.
    Editor().HabilitaFornecedorOuCliente(0);
}

// Works after the row is accepted. The two statements are independent, and a later post of the
// same invoice that still meets a condition runs its statement again.
void TNota_Entrada_Dados::Q_Nota_EntradaAfterPost(db::Dataset& D)
{
    if (!D.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).IsNull())
        Editor().TravaCategoria();
    if (!D.FieldByName(QStringLiteral("CODIGO_EMPRESA")).IsNull())
        Editor().TravaEmpresa();
    // All three conditions are needed: the invoice is closed, it is not one to be printed, and it
    // points to a return occurrence. That occurrence is then set to situation I.
    if (D.FieldByName(QStringLiteral("DESCRICAO_SITUACAO")).AsString() == u"FECHADA" &&
        D.FieldByName(QStringLiteral("IMPRIME_NOTA")).AsInteger() == 0 &&
        !D.FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).IsNull()) {
        db::Params p;
        p.CreateParam(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"))
            .SetValue(D.FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).Value());
        Data_Base.Execute(QStringLiteral("UPDATE KORDA_VEN.BOLETIM_OCORRENCIA_DEV SET SITUACAO = 'I'\n"
                                         " WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV"),
                          p);
    }
    // One missing half is enough: a complement number without its series counts as no origin, and
    // the occurrence is unlinked. The switch starts at 0, so nothing happens here until an owner
    // has set it to 1.
    if (UtilizaConsoleDivergencia == 1 && (D.FieldByName(QStringLiteral("NOTA_COMPLEMENTO")).IsNull() ||
                                           D.FieldByName(QStringLiteral("SERIE_COMPLEMENTO")).IsNull())) {
        db::Params p;
        p.CreateParam(QStringLiteral("p_sequencial_nota_entrada"))
            .SetValue(D.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
        Data_Base.Execute(
            QStringLiteral(
                "BEGIN\n"
                "  KORDA_MAT.PKG_NOTA_ENTRADA.DESVINCULAR_OCORRENCIA(:p_sequencial_nota_entrada);\n"
                "END;"),
            p);
    }
}

// An invoice with delivered purchase orders must not go. Showing the message does not stop the
// delete; the Abort after it does, by leaving the handler with an exception.
void TNota_Entrada_Dados::Q_Nota_EntradaBeforeDelete(db::Dataset& D)
{
    if (ExisteSQL(Data_Base,
                  QStringLiteral("SELECT 1 FROM KORDA_MAT.ORDEM_COMPRA_ENTREGUE\n"
                                 " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                  {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
                    D.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()}})) {
        ui::MessageDlg(QStringLiteral("NÃO FOI POSSÍVEL EXCLUIR A NOTA PORQUE POSSUI ORDEM DE COMPRA. "
                                      "EXCLUA A ORDEM DE COMPRA ANTES DE EXCLUIR A NOTA"),
                       ui::mtError, ui::mbOK);
        rtl::Abort();
    }
}

// Walks from an invoice to the one it complements, and on from there, until no origin is found. If
// 30 complements 20 and 20 complements 10, it returns 10. With no match at the first step the
// argument comes back unchanged, so company, complement number, series and partner must be filled
// in by the caller. If 30 leads to 20 and 20 back to 30, it stops and returns 20.
TRetornoNFOrigem TNota_Entrada_Dados::BuscaNFOrigem(const TRetornoNFOrigem& NF)
{
    TRetornoNFOrigem atual = NF;
    // A chain whose origin numbers lead back to an invoice already visited
    // ends at the last new one.
    std::set<double> visitadas{NF.sequencial_nota_entrada};
    db::Query q(&Data_Base);
    q.Name = QStringLiteral("Q_BuscaNFOrigem");
    // The origin must belong to the same company and the same partner. DEVOLUCAO is that of the
    // invoice being followed and decides which partner column of the candidate is compared. A
    // candidate without a matching category row is not found, since that join is an inner one.
    q.SQL.SetText(QStringLiteral(
        "SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.CODIGO_EMPRESA, N.NOTA_ENTRADA, N.SERIE, N.NOTA_COMPLEMENTO,\n"
        "       N.SERIE_COMPLEMENTO, N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE, NVL(C.DEVOLUCAO, 0) DEVOLUCAO\n"
        "  FROM KORDA_MAT.NOTA_ENTRADA N, KORDA_MAT.CATEGORIA_NOTA_ENTRADA C\n"
        " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
        "   AND N.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "   AND N.NOTA_ENTRADA = :NOTA_COMPLEMENTO\n"
        "   AND N.SERIE = :SERIE_COMPLEMENTO\n"
        "   AND DECODE(:DEVOLUCAO, 0, N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE) = :COD_CLI_FOR"));
    for (;;) {
        q.Close();
        q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(atual.codigo_empresa);
        q.ParamByName(QStringLiteral("NOTA_COMPLEMENTO")).SetAsFloat(atual.Nota_Complemento);
        q.ParamByName(QStringLiteral("SERIE_COMPLEMENTO")).SetAsString(atual.Serie_Complemento);
        q.ParamByName(QStringLiteral("DEVOLUCAO")).SetAsInteger(atual.devolucao);
        q.ParamByName(QStringLiteral("COD_CLI_FOR")).SetAsFloat(atual.cod_cli_for);
        q.Open();
        if (q.Eof())
            break;
        const double seq = q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat();
        if (!visitadas.insert(seq).second)
            break;
        TRetornoNFOrigem achada;
        achada.sequencial_nota_entrada = seq;
        achada.codigo_empresa = q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
        achada.Nota_Entrada = q.FieldByName(QStringLiteral("NOTA_ENTRADA")).AsFloat();
        achada.Serie = q.FieldByName(QStringLiteral("SERIE")).AsString();
        achada.Nota_Complemento = q.FieldByName(QStringLiteral("NOTA_COMPLEMENTO")).AsFloat();
        achada.Serie_Complemento = q.FieldByName(QStringLiteral("SERIE_COMPLEMENTO")).AsString();
        achada.devolucao = int(q.FieldByName(QStringLiteral("DEVOLUCAO")).AsInteger());
        // The partner is chosen by the found invoice's own category, because the next round
        // searches with its data and no longer with the argument's.
        achada.cod_cli_for = q.FieldByName(achada.devolucao == 0 ? QStringLiteral("CODIGO_FORNECEDOR")
                                                                 : QStringLiteral("CODIGO_CLIENTE"))
                                 .AsFloat();
        atual = achada;
    }
    return atual;
}

// Needs Q_Nota_Entrada on the row in question. The editor is asked after the model's flag proves
// to be 1; without an editor its default is true, so the flag alone decides.
bool TNota_Entrada_Dados::ModeloDocumentoEletronico()
{
    const rtl::Variant eletronico =
        ValorSQL(Data_Base,
                 QStringLiteral("SELECT ELETRONICO FROM KORDA_FIS.MODELO_DOCUMENTO_EFD\n"
                                " WHERE ID_MODELO_DOCUMENTO_EFD = :ID_MODELO_DOCUMENTO_EFD"),
                 {{QStringLiteral("ID_MODELO_DOCUMENTO_EFD"),
                   Q_Nota_Entrada.FieldByName(QStringLiteral("ID_MODELO_DOCUMENTO_EFD")).Value()}});
    return eletronico.toInt() == 1 && Editor().ChaveAcessoHabilitada();
}
