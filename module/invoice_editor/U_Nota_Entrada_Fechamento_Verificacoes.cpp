// The checks of the closing and the reopening. None of them writes: a
// refusal ends the procedure before its first write.

#include "module/invoice_editor/U_Nota_Entrada_Fechamento.h"

#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "module/invoice_editor/U_Nota_Entrada_BO.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_entry/U_Nota_Entrada_Dados.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

#include <QWidget>

namespace {

rtl::Variant V(double d)
{
    return rtl::Variant(d);
}

} // namespace

double TNota_Entrada_Fechamento::Sequencial() const
{
    // In import mode the mapping form points MainTable at the new invoice,
    // whose current row carries the sequence it also hands over.
    return Nota().FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat();
}

void TNota_Entrada_Fechamento::Mostra(const QString& mensagem, int tipo)
{
    if (NotaGeradaPorXML)
        Editor.encontrouDivergencia = true;
    else
        ui::MessageDlg(mensagem, ui::MsgDlgType(tipo), ui::mbOK);
}

std::optional<TNota_Entrada_Fechamento::VinculoComplemento>
TNota_Entrada_Fechamento::VerificaConsoleDivergencia(double sequencial)
{
    if (!Editor.Dados() || Editor.Dados()->UtilizaConsoleDivergencia != 1)
        return std::nullopt;

    const QString pendencias = ValorSQL(Banco(),
                                        QStringLiteral("SELECT "
                                                       "KORDA_MAT.PKG_NOTA_ENTRADA_OCORR_ITEM.VERIFICA_"
                                                       "OCORRENCIA_PENDENTE(:SEQUENCIAL) "
                                                       "pendencias FROM DUAL"),
                                        {{QStringLiteral("SEQUENCIAL"), V(sequencial)}})
                                   .toString()
                                   .trimmed();
    if (pendencias != u"NENHUMA")
        Recusa(QStringLiteral("Operação não Permitida!") + u'\r' +
                   QStringLiteral("Falta a finalização da ocorrência Resolvida "
                                  "pelo Console de Divergência de Compras:") +
                   u'\r' + pendencias,
               ui::mtWarning);

    db::Query& nota = Nota();
    const rtl::Variant categoria = nota.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).Value();
    if (BuscaValorCampo(QStringLiteral("KORDA_MAT.CATEGORIA_NOTA_ENTRADA"),
                        QStringLiteral("NOTA_COMPLEMENTO"), QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"),
                        QString(), categoria)
            .toInt() != 1)
        return std::nullopt;

    VinculoComplemento vinculo;
    const db::Field& complemento = nota.FieldByName(QStringLiteral("NOTA_COMPLEMENTO"));
    const db::Field& serieComplemento = nota.FieldByName(QStringLiteral("SERIE_COMPLEMENTO"));
    if (complemento.IsNull() || complemento.AsString().isEmpty() || serieComplemento.AsString().isEmpty()) {
        vinculo.desvincular = true;
        return vinculo;
    }

    db::Query origem(&Banco());
    origem.SQL.SetText(QStringLiteral("SELECT N.SEQUENCIAL_NOTA_ENTRADA\n"
                                      "  FROM KORDA_MAT.NOTA_ENTRADA N, KORDA_MAT.FORNECEDOR F, "
                                      "KORDA_FIN.CLIENTE C\n"
                                      " WHERE F.CODIGO_FORNECEDOR(+) = N.CODIGO_FORNECEDOR\n"
                                      "   AND C.CODIGO_CLIENTE(+) = N.CODIGO_CLIENTE\n"
                                      "   AND N.NOTA_ENTRADA = :NOTA_COMPLEMENTO\n"
                                      "   AND N.SERIE = :SERIE_COMPLEMENTO\n"
                                      "   AND N.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    const db::Field& fornecedor = nota.FieldByName(QStringLiteral("CODIGO_FORNECEDOR"));
    const db::Field& cliente = nota.FieldByName(QStringLiteral("CODIGO_CLIENTE"));
    const bool temFornecedor = !fornecedor.IsNull() && fornecedor.AsFloat() != 0;
    const bool temCliente = !cliente.IsNull() && cliente.AsFloat() != 0;
    if (temFornecedor)
        origem.SQL.Add(QStringLiteral("   AND NVL(F.CODIGO_FORNECEDOR, "
                                      "C.CODIGO_CLIENTE) = :CODIGO_FORNECEDOR"));
    if (temCliente)
        origem.SQL.Add(QStringLiteral("   AND NVL(C.CODIGO_CLIENTE, F.CODIGO_FORNECEDOR) = :CODIGO_CLIENTE"));
    origem.ParamByName(QStringLiteral("NOTA_COMPLEMENTO")).SetValue(complemento.Value());
    origem.ParamByName(QStringLiteral("SERIE_COMPLEMENTO")).SetValue(serieComplemento.Value());
    origem.ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        .SetValue(nota.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
    if (temFornecedor)
        origem.ParamByName(QStringLiteral("CODIGO_FORNECEDOR")).SetValue(fornecedor.Value());
    if (temCliente)
        origem.ParamByName(QStringLiteral("CODIGO_CLIENTE")).SetValue(cliente.Value());
    origem.Open();
    if (origem.IsEmpty()) {
        vinculo.desvincular = true;
        return vinculo;
    }
    const double sequencialOrigem = origem.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat();
    origem.Close();

    const double abertas =
        ValorSQL(Banco(),
                 QStringLiteral("SELECT COUNT(*)\n"
                                "  FROM KORDA_MAT.NOTA_ENTRADA_OCORR_ITEM I, "
                                "KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA D,\n"
                                "       KORDA_MAT.OCORRENCIAS_COMPRAS O, "
                                "KORDA_MAT.NOTA_ENTRADA_OCORRENCIA E\n"
                                " WHERE D.ID_NOTA_ENTRADA_DIVERGENCIA = "
                                "I.ID_NOTA_ENTRADA_DIVERGENCIA\n"
                                "   AND D.SEQUENCIAL_NOTA_ENTRADA = :ORIGEM\n"
                                "   AND O.ID_OCORRENCIAS_COMPRAS(+) = I.ID_OCORRENCIAS_COMPRAS\n"
                                "   AND E.ID_NOTA_ENTRADA_OCORRENCIA(+) = "
                                "I.ID_NOTA_ENTRADA_OCORRENCIA\n"
                                "   AND O.TIPO_DIVERGENCIA = 'NF'\n"
                                "   AND O.TIPO_OPERACAO = 'C'\n"
                                "   AND E.DATA_APROVACAO IS NULL"),
                 {{QStringLiteral("ORIGEM"), V(sequencialOrigem)}})
            .toFloat();
    if (abertas > 0) {
        MarcaDivergencia();
        Recusa(QStringLiteral("Operação não Permitida!") + u'\r' +
                   QStringLiteral("Empresas que utilizam o Console de Divergências "
                                  "de Compras de Suprimentos "
                                  "deverão possuir uma Ocorrência ") +
                   u'\r' +
                   QStringLiteral("do Tipo \"Nota Entrada x Físico\", e Operação "
                                  "igual a \"ACEITAR E SOLICITAR "
                                  "NF COMPLEMENTO\" Resolvida pelo Console ") +
                   u'\r' +
                   QStringLiteral("de Divergência de Compras de Suprimento e que "
                                  "esteja Aprovada!"),
               ui::mtWarning);
    }
    vinculo.origem = sequencialOrigem;
    return vinculo;
}

void TNota_Entrada_Fechamento::VerificaQuebraPeso(double sequencial)
{
    const QWidget* boletim = Editor.Controle<QWidget>(u"GroupBox6");
    if (!boletim || boletim->isHidden())
        return;
    const rtl::Variant empresa = Nota().FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value();
    const double limite = ValorSQL(Banco(),
                                   QStringLiteral("SELECT LIMITE_QUEBRA_PESO FROM KORDA_VEN.PARAMETROS "
                                                  "WHERE CODIGO_EMPRESA = :EMPRESA"),
                                   {{QStringLiteral("EMPRESA"), empresa}})
                              .toFloat();
    db::Query bo(&Banco());
    bo.SQL.SetText(QStringLiteral("SELECT B.GERA_RECEPCAO_FISICA, M.QUEBRA_PESO\n"
                                  "  FROM KORDA_VEN.BOLETIM_OCORRENCIA_DEV B, "
                                  "KORDA_VEN.MOTIVO_DEVOLUCAO_VENDA M\n"
                                  " WHERE M.CODIGO_MOTIVO_DEVOLUCAO_VENDA(+) = "
                                  "B.CODIGO_MOTIVO_DEVOLUCAO_VENDA\n"
                                  "   AND B.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL"));
    bo.ParamByName(QStringLiteral("SEQUENCIAL")).SetAsFloat(sequencial);
    bo.Open();
    if (bo.IsEmpty())
        return;
    const db::Field& geraRecepcao = bo.FieldByName(QStringLiteral("GERA_RECEPCAO_FISICA"));
    const bool confere = !geraRecepcao.IsNull() && geraRecepcao.AsInteger() == 0 &&
                         bo.FieldByName(QStringLiteral("QUEBRA_PESO")).AsInteger() == 1 && limite > 0;
    bo.Close();
    if (!confere || !ExisteSQL(Banco(),
                               QStringLiteral("SELECT 1 FROM "
                                              "TABLE(KORDA_MAT.PKG_NOTA_ENTRADA.PPL_"
                                              "DIVERGENCIA_NOTA(:SEQUENCIAL)) "
                                              "WHERE DIFERENCA_AJUSTE_MANUAL >= 1"),
                               {{QStringLiteral("SEQUENCIAL"), V(sequencial)}}))
        return;
    if (NotaGeradaPorXML) {
        Editor.encontrouDivergencia = true;
        return;
    }
    Recusa(QStringLiteral("Existe divergência, por favor verificar na aba "
                          "conferência, detalhes da recepção física (Diferença)!"),
           ui::mtError);
}

void TNota_Entrada_Fechamento::VerificaCamposNota()
{
    db::Query& nota = Nota();
    if (!nota.FieldByName(QStringLiteral("IMPORTACAO_KOLVARIN_API")).IsNull())
        Recusa(QStringLiteral("Esse Documento foi importado pela API Contábil e não pode ser "
                              "Reaberto! Para "
                              "manutenção utilizar o cadastro de Manutenção Nota Entrada! "),
               ui::mtError);
    // A return linked to occurrence reports needs its financial rule.
    if (Editor.BO)
        Editor.BO->VerificaRegraFinanceiraBO();
    if (nota.FieldByName(QStringLiteral("DATA_EMISSAO")).IsNull() && !NotaGeradaPorXML)
        Recusa(QStringLiteral("Data de Emissão deve ser preenchida! "), ui::mtError);
    if (Texto("ORIGEM") == u"A")
        Recusa(QStringLiteral("Essa Nota de Entrada foi gerada automaticamente "
                              "pelo sistema e não poderá ser "
                              "reaberta. Por favor Verifique."),
               ui::mtWarning);
}

bool TNota_Entrada_Fechamento::VerificaNotaDevolucao(double sequencial)
{
    db::Query devolucao(&Banco());
    devolucao.SQL.SetText(
        QStringLiteral("SELECT NF.SITUACAO\n"
                       "  FROM KORDA_MAT.ENTRADA_NOTA_DEVOLUCAO E, KORDA_MAT.NOTA_DEVOLUCAO D,\n"
                       "       KORDA_MAT.NOTA_SAIDA S, KORDA_NFE.NOTA_FISCAL NF\n"
                       " WHERE E.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL\n"
                       "   AND D.ID_NOTA_DEVOLUCAO = E.ID_NOTA_DEVOLUCAO\n"
                       "   AND S.SEQUENCIAL_NOTA_SAIDA = D.SEQUENCIAL_NOTA_SAIDA\n"
                       "   AND NF.ID_NOTA_FISCAL = S.ID_NOTA_FISCAL"));
    devolucao.ParamByName(QStringLiteral("SEQUENCIAL")).SetAsFloat(sequencial);
    devolucao.Open();
    if (devolucao.IsEmpty())
        return false;
    const QString situacao = devolucao.FieldByName(QStringLiteral("SITUACAO")).AsString();
    devolucao.Close();
    if (situacao != u"C") {
        if (Texto("SITUACAO") == u"F")
            Recusa(QStringLiteral("Atenção! Não é possivel reabrir a Nota, pois a "
                                  "mesma esta vinculada a uma Nota "
                                  "de Devolução. ") +
                       QStringLiteral("\r\n") + QStringLiteral("Por favor, verifique!"),
                   ui::mtError);
        return false;
    }
    return true;
}

bool TNota_Entrada_Fechamento::VerificaInventarioFinalizado(const QString& acao)
{
    QString dataTeste;
    if (acao == u"Fechar")
        dataTeste = QStringLiteral("((PP.UTILIZA_DATA_BASE_INVENTARIO = 1 AND "
                                   "N.DATA_ENTRADA < TRUNC(I.DATA_BASE_ESTOQUE))\n"
                                   "     OR (PP.UTILIZA_DATA_BASE_INVENTARIO = 0 AND "
                                   "N.DATA_ENTRADA < TRUNC(I.DATA_FIM_CONTAGEM)))");
    else if (acao == u"Reabrir")
        dataTeste = QStringLiteral("((PP.UTILIZA_DATA_BASE_INVENTARIO = 1 AND N.DATA_ENTRADA <= "
                                   "I.DATA_BASE_ESTOQUE)\n"
                                   "     OR (PP.UTILIZA_DATA_BASE_INVENTARIO = 0\n"
                                   "         AND (N.DATA_ENTRADA < TRUNC(I.DATA_FIM_CONTAGEM)\n"
                                   "              OR (N.DATA_ENTRADA = TRUNC(N.DATA_CRIACAO)\n"
                                   "                  AND N.DATA_CRIACAO <= I.DATA_FIM_CONTAGEM))))");
    else
        return false;

    // The invoice as it will be stored: its entry date, creation date,
    // company and category come from the record, which a new invoice has
    // not written yet.
    const rtl::Variant inventario = ValorSQL(
        Banco(),
        QStringLiteral(
            "SELECT DISTINCT I.ID_INVENTARIO\n"
            "  FROM KORDA_PCP.INVENTARIO I, KORDA_PCP.INVENTARIO_PRODUTO IP, "
            "KORDA_VEN.PRODUTO P,\n"
            "       KORDA_MAT.MATERIAL M, KORDA_MAT.ITEM_ENTRADA IE,\n"
            "       (SELECT :DATA_ENTRADA DATA_ENTRADA, :DATA_CRIACAO DATA_CRIACAO,\n"
            "               :CODIGO_EMPRESA CODIGO_EMPRESA,\n"
            "               :SEQUENCIAL_CATEGORIA_ENTRADA SEQUENCIAL_CATEGORIA_ENTRADA FROM DUAL) N,\n"
            "       KORDA_MAT.CATEGORIA_NOTA_ENTRADA C, KORDA_MAT.ALMOXARIFADO "
            "A, KORDA_PCP.PARAMETROS PP\n"
            " WHERE IE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL\n"
            "   AND M.CODIGO_MATERIAL = IE.CODIGO_MATERIAL\n"
            "   AND P.CODIGO_MATERIAL = M.CODIGO_MATERIAL\n"
            "   AND IP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
            "   AND I.ID_INVENTARIO = IP.ID_INVENTARIO\n"
            "   AND I.SITUACAO = 2\n"
            "   AND A.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO\n"
            "   AND A.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
            "   AND C.SEQUENCIAL_CATEGORIA_ENTRADA = "
            "N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
            "   AND C.ATUALIZA_ESTOQUE_ENTRADA = 'N'\n"
            "   AND PP.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
            "   AND ") +
            dataTeste + QStringLiteral("\n ORDER BY I.ID_INVENTARIO"),
        {{QStringLiteral("SEQUENCIAL"), V(Sequencial())},
         {QStringLiteral("DATA_ENTRADA"), Nota().FieldByName(QStringLiteral("DATA_ENTRADA")).Value()},
         {QStringLiteral("DATA_CRIACAO"), Nota().FieldByName(QStringLiteral("DATA_CRIACAO")).Value()},
         {QStringLiteral("CODIGO_EMPRESA"), Nota().FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value()},
         {QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"),
          Nota().FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).Value()}});
    if (inventario.isNull())
        return false;
    Mostra(QStringLiteral("Atenção! Não é possível ") + acao +
               QStringLiteral(" a Nota pois existe o Inventário ") + inventario.toString() +
               QStringLiteral(" finalizado com data posterior a data de Entrada da Nota."),
           ui::mtError);
    return true;
}

bool TNota_Entrada_Fechamento::VerificaApuracaoFechada(double sequencial)
{
    const auto fechadas = [&](const QString& livro, const QString& apuracao) {
        return ValorSQL(Banco(),
                        QStringLiteral("SELECT COUNT(*)\n"
                                       "  FROM KORDA_MAT.ITEM_ENTRADA IE, "
                                       "KORDA_MAT.NOTA_ENTRADA N, ") +
                            livro + QStringLiteral(" V, ") + apuracao +
                            QStringLiteral(" A\n"
                                           " WHERE IE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL\n"
                                           "   AND N.SEQUENCIAL_NOTA_ENTRADA = "
                                           "IE.SEQUENCIAL_NOTA_ENTRADA\n"
                                           "   AND V.ID_ITEM_NOTA = IE.SEQUENCIAL_ITEM_ENTRADA\n"
                                           "   AND A.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
                                           "   AND V.DATA_ENTRADA BETWEEN A.DATA_INICIAL AND "
                                           "A.DATA_FINAL\n"
                                           "   AND A.DATA_FECHAMENTO IS NOT NULL"),
                        {{QStringLiteral("SEQUENCIAL"), V(sequencial)}})
                   .toFloat() > 0;
    };
    const bool icms =
        fechadas(QStringLiteral("KORDA_FIS.V_NOTA_ENTRADA_ICMS"), QStringLiteral("KORDA_FIS.APURACAO_ICMS"));
    const bool pisCofins = fechadas(QStringLiteral("KORDA_FIS.V_NOTA_ENTRADA_PIS_COFINS"),
                                    QStringLiteral("KORDA_FIS.APURACAO_PIS_COFINS"));
    if (icms && pisCofins)
        Mostra(QStringLiteral("Não é possível reabrir a nota porque as Apurações "
                              "ICMS/IPI e PIS/COFINS deste período "
                              "já estão fechadas. Por favor, reabra as apurações "
                              "para prosseguir com a reabertura da "
                              "Nota!"),
               ui::mtError);
    else if (icms)
        Mostra(QStringLiteral("Não é possível reabrir a nota porque a Apuração "
                              "ICMS/IPI deste período já está "
                              "fechada. Por favor, reabra a apuração para "
                              "prosseguir com a reabertura da Nota!"),
               ui::mtError);
    else if (pisCofins)
        Mostra(QStringLiteral("Não é possível reabrir a nota porque a Apuração "
                              "PIS/COFINS deste período já está "
                              "fechada. Por favor, reabra a apuração para "
                              "prosseguir com a reabertura da Nota!"),
               ui::mtError);
    return icms || pisCofins;
}

void TNota_Entrada_Fechamento::VerificaAprovacaoTitulos(double sequencial)
{
    db::Query& nota = Nota();
    const QString origem = Texto("ORIGEM");
    if (BuscaConfiguracao(QStringLiteral("aprovacao_pagamento")).toInt() != 1 ||
        (origem != u"M" && origem != u"D" && origem != u"R"))
        return;

    db::Query parametros(&Banco());
    parametros.SQL.SetText(QStringLiteral("SELECT APROVA_TITULO_FECHAMENTO_NOTA, PERMITE_APROVACAO_CRIADOR\n"
                                          "  FROM KORDA_FIN.PARAMETROS_FINANCEIRO\n"
                                          " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                                          "   AND (DATA_INICIO_VIGENCIA IS NULL OR DATA_INICIO_VIGENCIA <= "
                                          ":DATA_ENTRADA)\n"
                                          " ORDER BY NVL(DATA_INICIO_VIGENCIA, 0) DESC"));
    parametros.ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        .SetValue(nota.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
    parametros.ParamByName(QStringLiteral("DATA_ENTRADA"))
        .SetValue(nota.FieldByName(QStringLiteral("DATA_ENTRADA")).Value());
    parametros.Open();
    const int aprovaNoFechamento =
        int(parametros.FieldByName(QStringLiteral("APROVA_TITULO_FECHAMENTO_NOTA")).AsInteger());
    const int permiteCriador =
        int(parametros.FieldByName(QStringLiteral("PERMITE_APROVACAO_CRIADOR")).AsInteger());
    parametros.Close();

    LimpaClausulaIn(10);
    db::Query titulos(&Banco());
    titulos.SQL.SetText(QStringLiteral("SELECT T.SEQUENCIAL_TITULO_PAGAR, T.SITUACAO_APROVACAO, "
                                       "NVL(E.NECESSITA_APROVACAO, 0) NECESSITA_APROVACAO\n"
                                       "  FROM KORDA_FIN.TITULO_PAGAR T, KORDA_MAT.VENCIMENTOS_NOTA VN, "
                                       "KORDA_FIN.ESPECIE_TITULO E\n"
                                       " WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL\n"
                                       "   AND T.SEQUENCIAL_TITULO_PAGAR = VN.SEQUENCIAL_TITULO_PAGAR\n"
                                       "   AND E.ID_ESPECIE_TITULO(+) = T.ID_ESPECIE_TITULO\n"
                                       "   AND NVL(T.SITUACAO_APROVACAO, ' ') <> 'C'\n"
                                       "   AND NVL(T.ORIGEM, ' ') NOT IN ('A', 'T')\n"
                                       "UNION\n"
                                       "SELECT T.SEQUENCIAL_TITULO_PAGAR, T.SITUACAO_APROVACAO, "
                                       "NVL(E.NECESSITA_APROVACAO, 0) NECESSITA_APROVACAO\n"
                                       "  FROM KORDA_FIN.TITULO_PAGAR T, KORDA_FIN.ESPECIE_TITULO E\n"
                                       " WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL\n"
                                       "   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.VENCIMENTOS_NOTA VN WHERE "
                                       "VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL)\n"
                                       "   AND E.ID_ESPECIE_TITULO(+) = T.ID_ESPECIE_TITULO\n"
                                       "   AND NVL(T.SITUACAO_APROVACAO, ' ') <> 'C'\n"
                                       "   AND NVL(T.ORIGEM, ' ') NOT IN ('A', 'T')"));
    titulos.ParamByName(QStringLiteral("SEQUENCIAL")).SetAsFloat(sequencial);
    titulos.Open();
    bool necessitaAprovacao = false;
    bool aprovado = false;
    for (; !titulos.Eof(); titulos.Next()) {
        InsereClausulaIn(10, titulos.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
        necessitaAprovacao =
            necessitaAprovacao || titulos.FieldByName(QStringLiteral("NECESSITA_APROVACAO")).AsInteger() == 1;
        const QString situacao = titulos.FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString();
        aprovado = aprovado || situacao == u"V" || situacao == u"A";
    }
    titulos.Close();

    const QString mensagem =
        QStringLiteral("Os títulos a pagar dessa nota já passaram por aprovação financeira! Por "
                       "favor efetue o cancelamento da aprovação para depois reabrir a nota!");
    if (aprovaNoFechamento != 0 || !aprovado)
        return;
    if (permiteCriador == 0 && !necessitaAprovacao)
        Recusa(mensagem, ui::mtError);
    if (permiteCriador == 1 && necessitaAprovacao &&
        !ExisteSQL(Banco(), QStringLiteral("SELECT 1\n"
                                           "  FROM KORDA_FIN.TITULO_PAGAR T, "
                                           "KORDA_FIN.ESPECIE_TITULO E, KORDA_GER.TIPO_ALCADA TA,\n"
                                           "       KORDA_GER.ALCADA A, KORDA_GER.ALCADA_HIERARQUIA "
                                           "H, KORDA_RH.FUNCIONARIO F\n"
                                           " WHERE T.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM "
                                           "KORDA.CLAUSULA_IN WHERE CHAVE = 10)\n"
                                           "   AND E.ID_ESPECIE_TITULO = T.ID_ESPECIE_TITULO\n"
                                           "   AND TA.ID_TIPO_ALCADA = E.ID_TIPO_ALCADA\n"
                                           "   AND A.ID_TIPO_ALCADA = TA.ID_TIPO_ALCADA\n"
                                           "   AND H.ID_ALCADA = A.ID_ALCADA\n"
                                           "   AND F.CODIGO_FUNCIONARIO = H.CODIGO_FUNCIONARIO\n"
                                           "   AND UPPER(F.USERNAME) = UPPER(USER)\n"
                                           "   AND H.TIPO IN ('V', 'A')")))
        Recusa(mensagem, ui::mtError);
}
