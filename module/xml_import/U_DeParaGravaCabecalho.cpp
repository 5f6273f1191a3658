// The invoice header written by the mapping form's save: the issuer as
// supplier or customer, then the row of KORDA_MAT.NOTA_ENTRADA that draws the
// new invoice number.

#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/xml_import/U_DeParaGrava.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "module/xml_import/U_DeParaSQL.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/ParseDateTime.h"
#include "platform/ui/Dialogs.h"
#include "platform/xml/Node.h"

#include <cmath>

namespace {

// Writes the invoice header row and, before it, settles which partner the row will name.
// ResolveFornecedorCliente leaves a supplier code in codFornec or a customer code in
// m_codigoCliente, so it has to run before GravaCabecalho, which binds one of the two and NULL for
// the other. GravaCabecalho draws the number into NotaGravada, gathers the values from the form's
// fields and small lookups, and runs this statement. Columns and values pair by position, and each
// marker needs a bound value of the same name; the ICMS base, rate and value start at 0 and
// IMPORTADA at 1.
const char* const kInsereNotaEntrada =
    "BEGIN\n"
    "  INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_FORNECEDOR, CODIGO_CLIENTE,\n"
    "    CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, DESPESAS_ACESSORIAS,\n"
    "    VALOR_TOTAL, DESCONTOS, TOTAL_PRODUTOS, SENHA, CONFERIDA, BASE_ICMS, ALIQUOTA_ICMS, VALOR_ICMS,\n"
    "    ISENTOS_ICMS, OUTRAS_ICMS, BASE_IPI, ALIQUOTA_IPI, VALOR_IPI, ISENTOS_IPI, OUTRAS_IPI, FRETE,\n"
    "    SITUACAO, VALOR_TRANSFERIDO, SEQUENCIAL_CATEGORIA_ENTRADA, USUARIO, TIPO_FRETE, PESO_BRUTO,\n"
    "    PESO_LIQUIDO, ESPECIE_VOLUMES, DATA_LIVRO, SUBSTITUICAO_ICMS, ORIGEM, UF, COMPLEMENTO,\n"
    "    VALOR_SERVICO, IMPRESSAO_BASE_ICMS, PLACA_VEICULO, CODIGO_INDICE, NECESSITA_AJUSTE_MANUAL,\n"
    "    CHAVE_ACESSO_NFE, UF_PLACA, ACERTO_PESSOA_JURIDICA, VALOR_IMPOSTO_IMPORTACAO,\n"
    "    ID_MODELO_DOCUMENTO_EFD, SEQUENCIAL_CONDICAO_PAGAMENTO, IMPORTADA, CODIGO_TIPO_LIGACAO,\n"
    "    CODIGO_GRUPO_TENSAO, ORIGEM_FRETE, DESTINO_FRETE, ID_MODALIDADE_TRANSPORTE, ID_CONTRATO,\n"
    "    VENCIMENTO_PARCELA)\n"
    "  VALUES (:SEQUENCIAL_NOTA_ENTRADA, :CODIGO_FORNECEDOR, :CODIGO_CLIENTE, :CODIGO_EMPRESA,\n"
    "    :NOTA_ENTRADA, :SERIE, :ESPECIE, :DATA_EMISSAO, :DATA_ENTRADA, :DESPESAS_ACESSORIAS, :VALOR_TOTAL,\n"
    "    :DESCONTOS, :TOTAL_PRODUTOS, KORDA_MAT.SQ_SENHA_NOTA.NEXTVAL, 'N', 0, 0, 0, 0, 0, 0, 0,\n"
    "    :VALOR_IPI, 0, 0, :FRETE, 'A', 0, :SEQUENCIAL_CATEGORIA_ENTRADA, :USUARIO, :TIPO_FRETE,\n"
    "    :PESO_BRUTO, :PESO_LIQUIDO, :ESPECIE_VOLUMES, :DATA_LIVRO, :SUBSTITUICAO_ICMS, 'M', :UF, 0,\n"
    "    :VALOR_SERVICO, 0, :PLACA_VEICULO, 1, 0, :CHAVE_ACESSO_NFE, :UF_PLACA, 0, 0,\n"
    "    :ID_MODELO_DOCUMENTO_EFD, NULL, 1, :CODIGO_TIPO_LIGACAO, :CODIGO_GRUPO_TENSAO, :ORIGEM_FRETE,\n"
    "    :DESTINO_FRETE, :ID_MODALIDADE_TRANSPORTE, :ID_CONTRATO, :VENCIMENTO_PARCELA);\n"
    "END;";

// Accepts either the numeric code or the name of the document kind, matched exactly: "57" and
// "CTe" both give "CTe", while "06" falls through to "NF".
QString EspecieNota(const QString& especie)
{
    if (especie == u"55" || especie == u"NFe")
        return QStringLiteral("NFe");
    if (especie == u"57" || especie == u"CTe")
        return QStringLiteral("CTe");
    return QStringLiteral("NF");
}

// Turns a municipality's IBGE code into the ID_CIDADE that the freight origin and destination
// columns hold. A blank code gives NULL without a query; text that is not a number is looked up as
// 0.
rtl::Variant Cidade(const QString& codigoIbge)
{
    if (codigoIbge.trimmed().isEmpty())
        return rtl::Null;
    return PrimeiroValor(
        QStringLiteral("SELECT ID_CIDADE FROM KORDA_FIN.CIDADE WHERE CODIGO_MUNICIPIO_IBGE = "
                       ":CODIGO"),
        {{"CODIGO", rtl::StrToFloatDef(codigoIbge.trimmed(), 0)}});
}

} // namespace

// The category's DEVOLUCAO_NVL decides the role IdEntidade must have: 1 means a return, which
// needs a customer, and other values need a supplier. Each refusal leaves through an exception or
// an abort, so the lines after a refusal can rely on a code having been found.
void TDeParaMotor::ResolveFornecedorCliente()
{
    // Cleared first, so that a customer found for an earlier return does not stay behind when this
    // invoice names a supplier.
    m_codigoCliente = 0;
    if (ColunaCategoria("DEVOLUCAO_NVL") != 1) {
        const rtl::Variant f = PrimeiroValor(
            QStringLiteral(
                "SELECT CODIGO_FORNECEDOR FROM KORDA_MAT.FORNECEDOR WHERE ID_ENTIDADE = :ID_ENTIDADE"),
            {{"ID_ENTIDADE", IdEntidade}});
        if (f.isNull()) {
            // Reset before the refusal, because RecusaParceiro does not come back and the previous
            // supplier's code would otherwise remain in the field.
            codFornec = 0;
            RecusaParceiro(PrefixoCampos() +
                           QStringLiteral("Atenção! Para notas de entrada a entidade cadastrada deve ser um "
                                          "Fornecedor."));
        }
        codFornec = f.toFloat();
        codigo_fornecedor = codFornec;
    } else {
        const rtl::Variant c = PrimeiroValor(
            QStringLiteral("SELECT CODIGO_CLIENTE FROM KORDA_FIN.CLIENTE WHERE ID_ENTIDADE = :ID_ENTIDADE"),
            {{"ID_ENTIDADE", IdEntidade}});
        if (c.isNull())
            RecusaParceiro(
                PrefixoCampos() +
                QStringLiteral("Atenção! Para notas de devolução a entidade cadastrada deve ser um "
                               "Cliente."));
        m_codigoCliente = c.toFloat();
    }
    // Checked for both roles, and after the lookup, so a partner with the wrong registration is
    // reported as such before its inactive state is.
    if (!EntidadeAtiva(IdEntidade)) {
        // With GravacaoComAvisos the user sees the dialog and the abort then ends the save without
        // a second message; otherwise the text travels in the exception for the caller to show.
        if (m_regras.GravacaoComAvisos) {
            ui::MessageDlg(
                QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o "
                               "Cadastro de Entidades! "),
                ui::mtError, ui::mbOK);
            rtl::Abort();
        }
        throw Excecao(
            QStringLiteral(" - Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o "
                           "Cadastro de Entidades!"));
    }
}

// Ends the save in both modes: by an exception carrying the text, or by a message box followed by
// an abort. ResolveFornecedorCliente depends on it not returning, since it reads the looked-up
// code right after the null test.
void TDeParaMotor::RecusaParceiro(const QString& texto)
{
    if (!m_regras.GravacaoComAvisos)
        throw Excecao(texto);
    ui::MessageBox(texto, QStringLiteral("Informação"), ui::MB_ICONINFORMATION);
    rtl::Abort();
}

// Collects one parameter per marker of kInsereNotaEntrada and executes the insert last. Needs the
// partner codes already resolved.
void TDeParaMotor::GravaCabecalho()
{
    // The header reads no item rows itself; this order stays on the shared dataset until another
    // method sets a different one.
    RxMemoryData.SetIndexFieldNames(QStringLiteral("ProdutoPara"));
    // Drawn before the insert and kept in the object, because the cost rows, the order links and
    // the steps after the save use the same number as their key.
    NotaGravada = ProximoSequencial(QStringLiteral("KORDA_MAT.SQ_NOTA_ENTRADA"));
    const bool devolucao = ColunaCategoria("DEVOLUCAO_NVL") == 1;
    // Depending on the rule, a service is recognised by the document kind or by the category. The
    // answer decides below whether the products' total lands in TOTAL_PRODUTOS or in
    // VALOR_SERVICO.
    const bool servico = m_regras.ServicoPorEspecie ? EhCTe() : vCategoriaServico != 0;
    const bool cte = EhCTe();
    rtl::TDateTime emissao = 0;
    // An issue date that cannot be parsed does not stop the save; DATA_EMISSAO is then written as
    // NULL.
    const bool temEmissao = rtl::TryStrToDate(DataEmissaoEdit.trimmed(), emissao);
    // The whole part of a date-time is the day and the fraction the time, so 45292.75 becomes
    // 45292, midnight of the same day. The entry date and the book date both use it.
    const double entrada = std::floor(DataEntrada.toDateTime());

    db::Params p;
    Liga(p, "SEQUENCIAL_NOTA_ENTRADA", NotaGravada);
    Liga(p, "CODIGO_FORNECEDOR", devolucao ? rtl::Null : rtl::Variant(codFornec));
    Liga(p, "CODIGO_CLIENTE", devolucao ? rtl::Variant(m_codigoCliente) : rtl::Null);
    Liga(p, "CODIGO_EMPRESA", CodigoEmpresa);
    Liga(p, "NOTA_ENTRADA", NumeroNota);
    Liga(p, "SERIE", Serie);
    Liga(p, "ESPECIE", EspecieNota(Especie));
    Liga(p, "DATA_EMISSAO", temEmissao ? rtl::Variant::fromDateTime(std::floor(emissao)) : rtl::Null);
    Liga(p, "DATA_ENTRADA", rtl::Variant::fromDateTime(entrada));
    Liga(p, "DESPESAS_ACESSORIAS", ValorDocumento(DespesasAcessorias));
    Liga(p, "VALOR_TOTAL", ValorDocumento(ValorTotal));
    Liga(p, "DESCONTOS", ValorDocumento(Descontos));
    // For a non-CTe service with products of 500.00 this column gets 0 and VALOR_SERVICO gets
    // 500.00, so the amount is not held twice. A CTe treated as a service takes valorServico there
    // instead.
    Liga(p, "TOTAL_PRODUTOS", servico ? 0.0 : ValorDocumento(TotalProdutos));
    Liga(p, "VALOR_IPI", ValorDocumento(ValorIPINota));
    Liga(p, "FRETE", ValorDocumento(ValorFrete));
    Liga(p, "SEQUENCIAL_CATEGORIA_ENTRADA", SeqCategoriaEntrada());
    Liga(p, "USUARIO", UsuarioBanco());
    const QString modFrete = cte ? QString() : Informacoes().textAt("transp/modFrete");
    // A CTe is "C" whatever its XML says, as is a modFrete of "0"; other values, a missing element
    // included, give "F".
    Liga(p, "TIPO_FRETE", cte || modFrete.trimmed() == u"0" ? QStringLiteral("C") : QStringLiteral("F"));
    Liga(p, "PESO_BRUTO", ValorDocumento(PesoBruto));
    Liga(p, "PESO_LIQUIDO", ValorDocumento(PesoLiquido));
    Liga(p, "ESPECIE_VOLUMES", EspVol);
    Liga(p, "DATA_LIVRO", rtl::Variant::fromDateTime(entrada));
    Liga(p, "SUBSTITUICAO_ICMS", ValorDocumento(SubstituicaoICMS));
    Liga(p, "UF", UF);
    Liga(p, "VALOR_SERVICO", servico ? ValorDocumento(cte ? valorServico : TotalProdutos) : 0.0);
    Liga(p, "PLACA_VEICULO", PlacaTransporte);
    // Works on a copy, so ChaveAcessoNFe keeps its "NFe" prefix for other readers.
    Liga(p, "CHAVE_ACESSO_NFE", QString(ChaveAcessoNFe).remove(QStringLiteral("NFe")));
    Liga(p, "UF_PLACA", UFTransportadora);
    // Searched by the raw Especie and not by the name EspecieNota derives, since the table is
    // matched on its CODIGO. Without a row the model id is bound as 0, not NULL.
    const auto modelo =
        AbreSQL(QStringLiteral("SELECT ID_MODELO_DOCUMENTO_EFD, CODIGO FROM KORDA_FIS.MODELO_DOCUMENTO_EFD\n"
                               " WHERE CODIGO = :codigo"),
                {{"codigo", Especie}});
    Liga(p, "ID_MODELO_DOCUMENTO_EFD",
         modelo->IsEmpty() ? rtl::Variant(0)
                           : modelo->FieldByName(QStringLiteral("ID_MODELO_DOCUMENTO_EFD")).Value());
    const QString codigoModelo =
        modelo->IsEmpty() ? QString() : modelo->FieldByName(QStringLiteral("CODIGO")).AsString();
    rtl::Variant ligacao, tensao;
    // Only these three models take the connection type and voltage group from the company's
    // materials parameters. For the others, or when the company has no parameter row, both
    // variants are bound unassigned.
    if (codigoModelo == u"06" || codigoModelo == u"28" || codigoModelo == u"29") {
        const auto pm = AbreSQL(QStringLiteral("SELECT CODIGO_TIPO_LIGACAO, CODIGO_GRUPO_TENSAO\n"
                                               "  FROM KORDA_MAT.PARAMETRO_MATERIAIS WHERE CODIGO_EMPRESA = "
                                               ":CODIGO_EMPRESA"),
                                {{"CODIGO_EMPRESA", CodigoEmpresa}});
        if (!pm->IsEmpty()) {
            ligacao = pm->FieldByName(QStringLiteral("CODIGO_TIPO_LIGACAO")).Value();
            tensao = pm->FieldByName(QStringLiteral("CODIGO_GRUPO_TENSAO")).Value();
        }
    }
    Liga(p, "CODIGO_TIPO_LIGACAO", ligacao);
    Liga(p, "CODIGO_GRUPO_TENSAO", tensao);
    Liga(p, "ORIGEM_FRETE", Cidade(cMunicipioOrigem));
    Liga(p, "DESTINO_FRETE", Cidade(cMunicipioDestino));
    Liga(p, "ID_MODALIDADE_TRANSPORTE",
         vIdModalidadeTransporte >= 1 ? rtl::Variant(vIdModalidadeTransporte) : rtl::Null);
    // This local hides the member of the same name, which is why the contract's edit fields are
    // reached through this->contrato below.
    const bool contrato = contrato_despesa == 1;
    Liga(p, "ID_CONTRATO",
         contrato ? rtl::Variant(rtl::StrToIntDef(this->contrato.edtContrato.trimmed(), 0)) : rtl::Null);
    // A NULL carries no type of its own, so the type is set explicitly. It has to follow the Liga
    // call that creates the parameter.
    p.FindParam(QStringLiteral("ID_CONTRATO"))->SetDataType(db::FieldType::Integer);
    Liga(p, "VENCIMENTO_PARCELA",
         contrato && !this->contrato.edtDataVencimento.isNull()
             ? rtl::Variant::fromDateTime(std::floor(this->contrato.edtDataVencimento.toDateTime()))
             : rtl::Null);
    p.FindParam(QStringLiteral("VENCIMENTO_PARCELA"))->SetDataType(db::FieldType::DateTime);
    ExecutaGravacao(QString::fromUtf8(kInsereNotaEntrada), p);
}
