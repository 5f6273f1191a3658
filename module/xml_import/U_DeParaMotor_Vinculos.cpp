#include "module/framework/U_RotinasGlobais.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "module/xml_import/U_DeParaSQL.h"
#include "module/xml_import/U_DePara_Auxiliares.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/Dialogs.h"

// Incident reports, cattle orders and the expense-contract instalment.

namespace {

bool Confirma()
{
    return ui::MessageDlg(QStringLiteral("Confirma exclusão do registro selecionado?"), ui::mtConfirmation,
                          ui::mbYes | ui::mbNo) == ui::mrYes;
}

const QString kSemFornecedor = QStringLiteral("É necessário informar o fornecedor!");

// The open instalments of a contract: not settled, and held by no incoming
// invoice other than the title's own (a title of no invoice is held by any
// invoice that points to it).
const QString kParcelasAbertas =
    QStringLiteral("  FROM KORDA_FIN.TITULO_PAGAR T\n"
                   " WHERE T.DATA_BAIXA IS NULL\n"
                   "   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA NX\n"
                   "                    WHERE NX.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
                   "                      AND NX.SEQUENCIAL_NOTA_ENTRADA <> NVL(T.SEQUENCIAL_NOTA_ENTRADA, "
                   "-1))\n");

QString Pendente(const QString& contrato)
{
    return QStringLiteral("(SELECT NVL(SUM(T.VALOR), 0)\n") + kParcelasAbertas +
           QStringLiteral("   AND T.ID_CONTRATO = ") + contrato + u')';
}

double NumeroDe(const QString& texto)
{
    return rtl::StrToFloatDef(texto.trimmed(), 0);
}

} // namespace

// Incident reports -------------------------------------------------------------

bool TDeParaMotor::LeFornecedorCliente()
{
    const auto q = AbreSQL(
        QStringLiteral("SELECT CODIGO_CLIENTE, CGC FROM KORDA_FIN.CLIENTE WHERE ID_ENTIDADE = :ID_ENTIDADE"),
        {{"ID_ENTIDADE", IdEntidade}});
    if (q->IsEmpty()) {
        ClienteBOCodigo = 0;
        ClienteBOCnpj.clear();
        return false;
    }
    ClienteBOCodigo = q->FieldByName(QStringLiteral("CODIGO_CLIENTE")).AsFloat();
    ClienteBOCnpj = q->FieldByName(QStringLiteral("CGC")).AsString();
    return true;
}

void TDeParaMotor::btnAdicionaBOClick()
{
    if (!LeFornecedorCliente())
        Recusa(QStringLiteral("Cliente não encontrado! "));
    const QString escolhido =
        abrePesquisa5
            ? abrePesquisa5(
                  QStringLiteral(
                      "SELECT /*PRG #1754*/ B.ID_BOLETIM_OCORRENCIA_DEV \"Número\", B.DATA \"Data\",\n"
                      "       B.SEQUENCIAL_PEDIDO \"Pedido\",\n"
                      "       CASE WHEN B.GERA_RECEPCAO_FISICA = 1 THEN 'Sim' ELSE 'Não' END \"Efetuar "
                      "Devolução Física\",\n"
                      "       C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL \"Cliente\"\n"
                      "  FROM KORDA_VEN.BOLETIM_OCORRENCIA_DEV B\n"
                      "  JOIN KORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = B.CODIGO_CLIENTE\n"
                      " WHERE NVL(B.NOTA_ENTRADA, 0) = 0 AND B.OPERACAO <> 'R'\n"
                      "   AND B.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                      "   AND (B.CODIGO_CLIENTE = :CODIGO_CLIENTE OR C.CGC_MATRIZ = :CGC_CLIENTE)"),
                  {{QStringLiteral("CODIGO_EMPRESA"), CodigoEmpresa},
                   {QStringLiteral("CODIGO_CLIENTE"), ClienteBOCodigo},
                   {QStringLiteral("CGC_CLIENTE"), ClienteBOCnpj}},
                  1, 1)
            : QString();
    if (escolhido.isEmpty())
        return;
    const auto q = AbreSQL(
        QStringLiteral(
            "SELECT B.ID_BOLETIM_OCORRENCIA_DEV, BI.SEQUENCIAL_PRODUTO, B.DATA, B.SEQUENCIAL_PEDIDO,\n"
            "       CASE WHEN B.GERA_RECEPCAO_FISICA = 1 THEN 'Sim' ELSE 'Não' END DESC_RECEPCAO_FISICA,\n"
            "       NS.NOTA_SAIDA NF,\n"
            "       CASE B.OPERACAO WHEN 'I' THEN 'Integral' WHEN 'P' THEN 'Parcial' END TIPO_DEVOLUCAO\n"
            "  FROM KORDA_VEN.BOLETIM_OCORRENCIA_DEV B\n"
            "  JOIN KORDA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI\n"
            "    ON BI.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV\n"
            "  LEFT JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO\n"
            " WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV AND B.OPERACAO <> 'R'"),
        {{"ID_BOLETIM_OCORRENCIA_DEV", NumeroDe(escolhido)}});
    if (q->IsEmpty())
        Recusa(QStringLiteral(
            "Não foram encontrados itens para este B.O. selecionado ! Favor verificar este B.O. "));
    // A report already linked is not linked again: the save would link it twice.
    if (RxMemoryBO.Locate(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"),
                          {q->FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).Value()}))
        return;
    RxMemoryBO.Append();
    for (const char* campo : {"ID_BOLETIM_OCORRENCIA_DEV", "DATA", "SEQUENCIAL_PEDIDO",
                              "DESC_RECEPCAO_FISICA", "NF", "TIPO_DEVOLUCAO"})
        RxMemoryBO.FieldByName(QString::fromUtf8(campo))
            .SetValue(q->FieldByName(QString::fromUtf8(campo)).Value());
    RxMemoryBO.Post();
}

void TDeParaMotor::btnExcluiBOClick()
{
    if (Confirma())
        RxMemoryBO.Delete();
}

// Cattle orders ------------------------------------------------------------------

void TDeParaMotor::btnAdicionaOcAnimaisClick()
{
    const QString origem = QStringLiteral(
        "  FROM KORDA_PEC.ORDEM_COMPRA_GADO O\n"
        "  LEFT JOIN KORDA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL\n"
        "  LEFT JOIN KORDA_PEC.PECUARISTA P ON P.ID_PECUARISTA = PR.ID_PECUARISTA\n"
        "  LEFT JOIN KORDA_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE\n");
    const QString escolhido =
        abrePesquisa5
            ? abrePesquisa5(QStringLiteral("SELECT O.ID_ORDEM_COMPRA_GADO \"Número\",\n"
                                           "       TO_CHAR(O.VALOR_TOTAL, 'FM999G999G999D90') \"Valor\",\n"
                                           "       PR.ID_PECUARISTA \"Código\", E.NOME \"Pecuarista\",\n"
                                           "       PR.DESCRICAO \"Propriedade\"\n") +
                                origem +
                                QStringLiteral(" WHERE NVL(O.VALOR_TOTAL, 0) > 0\n"
                                               " ORDER BY O.DATA_EMISSAO DESC"),
                            {}, 4, 1)
            : QString();
    if (escolhido.isEmpty())
        return;
    const auto q =
        AbreSQL(QStringLiteral("SELECT O.ID_ORDEM_COMPRA_GADO, E.NOME PECUARISTA, PR.DESCRICAO "
                               "PROPRIEDADE, O.VALOR_TOTAL\n") +
                    origem + QStringLiteral(" WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
                {{"ID_ORDEM_COMPRA_GADO", NumeroDe(escolhido)}});
    if (q->IsEmpty())
        return;
    // A cattle order already linked is not linked again.
    if (RxMemoryOcAnimais.Locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"),
                                 {q->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).Value()}))
        return;
    RxMemoryOcAnimais.Append();
    for (const char* campo : {"ID_ORDEM_COMPRA_GADO", "PECUARISTA", "PROPRIEDADE", "VALOR_TOTAL"})
        RxMemoryOcAnimais.FieldByName(QString::fromUtf8(campo))
            .SetValue(q->FieldByName(QString::fromUtf8(campo)).Value());
    RxMemoryOcAnimais.Post();
}

void TDeParaMotor::btnExcluiOcAnimaisClick()
{
    if (Confirma())
        RxMemoryOcAnimais.Delete();
}

// Expense contract -----------------------------------------------------------------

void TDeParaMotor::LimpaContrato()
{
    contrato.edtContrato.clear();
    contrato.txtContrato.clear();
    contrato.edtParcela.clear();
    contrato.txtValor.clear();
    contrato.edtDataVencimento = rtl::Null;
}

void TDeParaMotor::btnContratoClick()
{
    if (!(codFornec > 0)) {
        LimpaContrato();
        Recusa(kSemFornecedor);
    }
    const QString escolhido =
        abrePesquisa5
            ? abrePesquisa5(
                  QStringLiteral("SELECT C.ID_CONTRATO \"Contrato\", C.DESCRICAO \"Descrição\",\n"
                                 "       C.ID_TIPO_CONTRATO \"Tipo\", TC.DESCRICAO \"Descrição Tipo\",\n"
                                 "       TO_CHAR(") +
                      Pendente(QStringLiteral("C.ID_CONTRATO")) +
                      QStringLiteral(", 'FM999G999G990D90') \"Valor Pendente\"\n"
                                     "  FROM KORDA_FIN.CONTRATO C\n"
                                     "  LEFT JOIN KORDA_FIN.TIPO_CONTRATO TC ON TC.ID_TIPO_CONTRATO = "
                                     "C.ID_TIPO_CONTRATO\n"
                                     " WHERE C.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR\n"
                                     "   AND ") +
                      Pendente(QStringLiteral("C.ID_CONTRATO")) +
                      QStringLiteral(" > 0\n ORDER BY C.ID_CONTRATO"),
                  {{QStringLiteral("CODIGO_FORNECEDOR"), codFornec}}, 1, 1)
            : QString();
    if (escolhido.isEmpty())
        return;
    contrato.edtContrato = escolhido;
    edtContratoExit();
}

void TDeParaMotor::edtContratoExit()
{
    const double numero = NumeroDe(contrato.edtContrato);
    if (!(numero > 0)) {
        LimpaContrato();
        return;
    }
    if (!(codFornec > 0)) {
        LimpaContrato();
        Recusa(kSemFornecedor);
    }
    contrato.txtContrato =
        PrimeiroValor(QStringLiteral("SELECT C.DESCRICAO FROM KORDA_FIN.CONTRATO C\n"
                                     " WHERE C.ID_CONTRATO = :ID_CONTRATO AND ") +
                          Pendente(QStringLiteral("C.ID_CONTRATO")) + QStringLiteral(" > 0"),
                      {{"ID_CONTRATO", numero}})
            .toString();
}

void TDeParaMotor::btnParcelaClick()
{
    const double numero = NumeroDe(contrato.edtContrato);
    if (!(numero > 0)) {
        SeqTituloPagar = 0;
        Recusa(QStringLiteral("É necessário informar o contrato antes de pesquisar a parcela!"));
    }
    const QString escolhido =
        abrePesquisa5
            ? abrePesquisa5(QStringLiteral("SELECT T.SEQUENCIAL_TITULO_PAGAR \"Sequencial\", "
                                           "T.NUMERO_TITULO \"Número Título\",\n"
                                           "       T.DATA_VENCIMENTO \"Data Vencimento\",\n"
                                           "       TO_CHAR(T.VALOR, 'FM999G999G990D90') \"Valor\"\n") +
                                kParcelasAbertas +
                                QStringLiteral("   AND T.ID_CONTRATO = :ID_CONTRATO\n"
                                               " ORDER BY T.DATA_VENCIMENTO DESC"),
                            {{QStringLiteral("ID_CONTRATO"), numero}}, 2, 1)
            : QString();
    if (escolhido.isEmpty())
        return;
    SeqTituloPagar = NumeroDe(escolhido);
    NumeroTitulo = PrimeiroValor(QStringLiteral("SELECT NUMERO_TITULO FROM KORDA_FIN.TITULO_PAGAR\n"
                                                " WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
                                 {{"SEQUENCIAL_TITULO_PAGAR", SeqTituloPagar}})
                       .toString();
    contrato.edtParcela = NumeroTitulo;
    edtParcelaExit();
}

void TDeParaMotor::edtParcelaExit()
{
    const QString parcela = contrato.edtParcela.trimmed();
    if (parcela.isEmpty()) {
        NumeroTitulo.clear();
        contrato.txtValor.clear();
        return;
    }
    const double numero = NumeroDe(contrato.edtContrato);
    if (!(numero > 0)) {
        NumeroTitulo.clear();
        contrato.txtValor.clear();
        Recusa(QStringLiteral("É necessário informar o contrato!"));
    }
    const auto q =
        AbreSQL(QStringLiteral("SELECT T.DATA_VENCIMENTO, T.NUMERO_TITULO, T.VALOR\n") + kParcelasAbertas +
                    QStringLiteral("   AND T.ID_CONTRATO = :ID_CONTRATO AND T.NUMERO_TITULO = :NUMERO\n"
                                   " ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO DESC"),
                {{"ID_CONTRATO", numero}, {"NUMERO", parcela}});
    if (q->IsEmpty())
        return;
    contrato.edtDataVencimento = q->FieldByName(QStringLiteral("DATA_VENCIMENTO")).Value();
    NumeroTitulo = q->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString();
    contrato.txtValor = rtl::FormatFloat(u",0.00", q->FieldByName(QStringLiteral("VALOR")).AsFloat());
    v_numero_titulo = NumeroTitulo;
}

void TDeParaMotor::edtDataVencimentoExit()
{
    if (contrato_despesa != 1 || contrato.edtDataVencimento.isNull() || DataEntrada.isNull())
        return;
    if (contrato.edtDataVencimento.toDateTime() < DataEntrada.toDateTime())
        Recusa(
            QStringLiteral("Atenção! A data de entrada da nota não pode ser maior que a data de vencimento "
                           "da parcela do título do contrato!"));
}
