#include "module/payables/U_Titulo_Pagar_Modalidade_SQL.h"

using namespace Qt::StringLiterals;

namespace {

// The columns the query returns with a fallback ahead of the others.
const QStringList& ColunasComPadrao()
{
    static const QStringList c{u"CODIGO_BANCO_FORNECEDOR"_s,
                               u"CODIGO_AGENCIA_FORNECEDOR"_s,
                               u"DIGITO_AGENCIA_FORNECEDOR"_s,
                               u"CONTA_CORRENTE_FORNECEDOR"_s,
                               u"DIGITO_CONTA_FORNECEDOR"_s,
                               u"TIPO_PESSOA_FAVORECIDO"_s,
                               u"TIPO_CHAVE"_s,
                               u"CHAVE_PIX"_s};
    return c;
}

// The sum of VALOR of the title's rows whose electronic-payment item came
// back with the given answer ('O' paid, 'R' rejected); no answer: every row.
QString SomaRetorno(const QString& retorno)
{
    QString s = u"(SELECT NVL(SUM(M2.VALOR), 0) FROM KORDA_FIN.TITULO_PAGAR_MODALIDADE M2\n"
                u"          WHERE M2.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR"_s;
    if (!retorno.isEmpty())
        s += u"\n            AND EXISTS (SELECT 1 FROM KORDA_FIN.ITEM_PAGAMENTO_ELETRONICO I\n"
             u"                         WHERE I.ID_TITULO_PAGAR_MODALIDADE = M2.ID_TITULO_PAGAR_MODALIDADE\n"
             u"                           AND I.RETORNO = '"_s +
             retorno + u"')"_s;
    return s + u")"_s;
}

} // namespace

const QStringList& ColunasModalidade()
{
    static const QStringList c{u"ID_TITULO_PAGAR_MODALIDADE"_s,
                               u"SEQUENCIAL_TITULO_PAGAR"_s,
                               u"VALOR"_s,
                               u"MODALIDADE_PAGAMENTO"_s,
                               u"RAZAO_SOCIAL_FAVORECIDO"_s,
                               u"TIPO_PESSOA_FAVORECIDO"_s,
                               u"CNPJ_CPF_FAVORECIDO"_s,
                               u"CODIGO_BANCO_FORNECEDOR"_s,
                               u"CODIGO_AGENCIA_FORNECEDOR"_s,
                               u"DIGITO_AGENCIA_FORNECEDOR"_s,
                               u"CONTA_CORRENTE_FORNECEDOR"_s,
                               u"DIGITO_CONTA_FORNECEDOR"_s,
                               u"TIPO_DOCUMENTO"_s,
                               u"CAMPO_LIVRE"_s,
                               u"FINALIDADE_DOC"_s,
                               u"TIPO_CONTA"_s,
                               u"INSTRUCAO"_s,
                               u"CARTEIRA"_s,
                               u"VALOR_DOCUMENTO"_s,
                               u"FATOR_VENCIMENTO"_s,
                               u"CODIGO_BANCO"_s,
                               u"CODIGO_EMPRESA_LOCAL"_s,
                               u"DIGITO_CODIGO_BARRA"_s,
                               u"NOSSO_NUMERO"_s,
                               u"HORA_CONSULTA_SALDO"_s,
                               u"CODIGO_BANCO_MODALIDADE"_s,
                               u"CODIGO_COMPENSACAO"_s,
                               u"ID_PARAMETRO_PAGAMENTO_INSS"_s,
                               u"DESCRICAO_MODALIDADE"_s,
                               u"TIPO_CONTRIBUINTE"_s,
                               u"ID_CONTRIBUINTE"_s,
                               u"NOME_CONTRIBUINTE"_s,
                               u"CODIGO_RECEITA_TRIBUTO"_s,
                               u"NUMERO_REFERENCIA_TRIBUTO"_s,
                               u"CODIGO_DIVIDA_ATIVA"_s,
                               u"INSCRICAO_ESTADUAL"_s,
                               u"NUMERO_PARCELA_NOTIFICACAO"_s,
                               u"EXERCICIO"_s,
                               u"RENAVAM"_s,
                               u"UNIDADE_FEDERATIVA"_s,
                               u"CODIGO_MUNICIPIO"_s,
                               u"PLACA"_s,
                               u"VALOR_RECEITA_BRUTA_ACUMULADA"_s,
                               u"PAGAMENTO_FGTS"_s,
                               u"ID_FGTS"_s,
                               u"NUMERO_LACRE_CONECT_SOCIAL"_s,
                               u"DIGITO_LACRE_CONECT_SOCIAL"_s,
                               u"CODIGO_FILIAL"_s,
                               u"LINHA_DIGITAVEL_BOLETO"_s,
                               u"VALOR_HONORARIO"_s,
                               u"CODIGO_INDICE"_s,
                               u"CODIGO_BARRA_BOLETO"_s,
                               u"VALOR_OUTRAS_ENTIDADES"_s,
                               u"ID_TIPO_CODBAR"_s,
                               u"NOVO_RENAVAM"_s,
                               u"CODIGO_RASTREAMENTO"_s,
                               u"RECONHECIMENTO_DIVIDA"_s,
                               u"CODIGO_MOTIVO_ALEGACAO"_s,
                               u"MOEDA"_s,
                               u"DATA_VENCIMENTO_BOLETO"_s,
                               u"DATA_PAGAMENTO_BOLETO"_s,
                               u"RAZAO_SOCIAL_PAGADOR"_s,
                               u"TIPO_PESSOA_PAGADOR"_s,
                               u"CNPJ_CPF_PAGADOR"_s,
                               u"RAZAO_SOCIAL_SACADOR"_s,
                               u"TIPO_PESSOA_SACADOR"_s,
                               u"CNPJ_CPF_SACADOR"_s,
                               u"TIPO_CHAVE"_s,
                               u"CHAVE_PIX"_s,
                               u"PIX_QRCODE"_s,
                               u"INDICATIVO_FORMA_PAGAMENTO"_s,
                               u"COMP_TIPO_SERVICO"_s,
                               u"FINALIDADE_TED"_s};
    return c;
}

QString SQLTituloModalidade()
{
    // The payee's bank as shown: the row's, else the supplier's, else its entity's account.
    const QString bancoFornecedor =
        u"NVL(M.CODIGO_BANCO_FORNECEDOR, NVL(F.CODIGO_BANCO, CCE.CODIGO_BANCO))"_s;
    QString s = u"SELECT /*PRG #4044*/\n"_s;
    s += u"       "_s + bancoFornecedor + u" CODIGO_BANCO_FORNECEDOR,\n"_s;
    s += u"       NVL(TO_CHAR(M.CODIGO_AGENCIA_FORNECEDOR), NVL(TO_CHAR(F.CODIGO_AGENCIA), "
         u"TO_CHAR(CCE.AGENCIA))) "
         u"CODIGO_AGENCIA_FORNECEDOR,\n"
         u"       NVL(M.DIGITO_AGENCIA_FORNECEDOR, NVL(F.DIGITO_AGENCIA, CCE.DIGITO_AGENCIA)) "
         u"DIGITO_AGENCIA_FORNECEDOR,\n"
         u"       NVL(TO_CHAR(M.CONTA_CORRENTE_FORNECEDOR), NVL(TO_CHAR(F.CONTA_CORRENTE_FORNECEDOR), "
         u"TO_CHAR(CCE.CONTA))) CONTA_CORRENTE_FORNECEDOR,\n"
         u"       NVL(M.DIGITO_CONTA_FORNECEDOR, NVL(F.DIGITO_CONTA_CORRENTE, CCE.DIGITO_CONTA)) "
         u"DIGITO_CONTA_FORNECEDOR,\n"
         u"       NVL(M.TIPO_PESSOA_FAVORECIDO, F.TIPO_PESSOA) TIPO_PESSOA_FAVORECIDO,\n"
         u"       NVL(M.TIPO_CHAVE, F.TIPO_CHAVE) TIPO_CHAVE,\n"
         u"       NVL(M.CHAVE_PIX, F.CHAVE_PIX) CHAVE_PIX,\n"_s;
    for (const QString& c : ColunasModalidade())
        if (!ColunasComPadrao().contains(c))
            s += u"       M."_s + c + u",\n"_s;
    s +=
        u"       BC.NOME BANCO_CREDITO, BM.NOME BANCO_MODALIDADE, BM.LEIAUTE_PAGFOR,\n"
        u"       P.CODIGO CODIGO_PARAMETRO_PAG_INSS, SUBSTR(P.DESCRICAO, 1, 250) DESCRICAO_PARAMETRO_PAG_INSS,\n"_s;
    s += u"       "_s + SomaRetorno(u"O"_s) + u" VALOR_TOTAL_LIQUIDADO,\n"_s;
    s += u"       "_s + SomaRetorno(u"R"_s) + u" VALOR_TOTAL_REJEITADO,\n"_s;
    s += u"       "_s + SomaRetorno(QString()) + u" VALOR_TOTAL_LANCADO,\n"_s;
    s += u"       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 1, 12) LINHA_DIGITAVEL_BLOCO1,\n"
         u"       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 13, 12) LINHA_DIGITAVEL_BLOCO2,\n"
         u"       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 25, 12) LINHA_DIGITAVEL_BLOCO3,\n"
         u"       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 37, 12) LINHA_DIGITAVEL_BLOCO4\n"
         u"  FROM KORDA_FIN.TITULO_PAGAR_MODALIDADE M\n"
         u"  JOIN KORDA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR\n"
         u"  JOIN KORDA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
         u"  LEFT JOIN KORDA_FIN.CONTA_CORRENTE_ENTIDADE CCE\n"
         u"    ON CCE.ID_CONTA_CORRENTE_ENTIDADE = (SELECT C.ID_CONTA_CORRENTE_ENTIDADE\n"
         u"                                           FROM KORDA_FIN.CONTA_CORRENTE_ENTIDADE C\n"
         u"                                          WHERE C.ID_ENTIDADE = F.ID_ENTIDADE AND C.ATIVA = 1\n"
         u"                                            AND ROWNUM = 1)\n"_s;
    s += u"  LEFT JOIN KORDA_FIN.BANCO BC ON BC.CODIGO_BANCO = "_s + bancoFornecedor + u"\n"_s;
    s += u"  LEFT JOIN KORDA_FIN.BANCO BM ON BM.CODIGO_BANCO = M.CODIGO_BANCO_MODALIDADE\n"
         u"  LEFT JOIN KORDA_RH.PARAMETRO_PAGAMENTO_INSS P\n"
         u"    ON P.ID_PARAMETRO_PAGAMENTO_INSS = M.ID_PARAMETRO_PAGAMENTO_INSS\n"
         u" WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
         u" ORDER BY M.ID_TITULO_PAGAR_MODALIDADE"_s;
    return s;
}

QString SQLTotalModalidade()
{
    return u"SELECT /*PRG #4044*/\n       "_s + SomaRetorno(QString()) + u" - "_s + SomaRetorno(u"R"_s) +
           u" VALOR_TOTAL,\n"
           u"       (SELECT NVL(SUM(M2.VALOR), 0) FROM KORDA_FIN.TITULO_PAGAR_MODALIDADE M2\n"
           u"         WHERE M2.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR\n"
           u"           AND EXISTS (SELECT 1 FROM KORDA_FIN.PAGAMENTO_TITULO PT\n"
           u"                        WHERE PT.ID_TITULO_PAGAR_MODALIDADE = M2.ID_TITULO_PAGAR_MODALIDADE))\n"
           u"       VALOR_MODALIDADE_BAIXADA\n"
           u"  FROM KORDA_FIN.TITULO_PAGAR_MODALIDADE M\n"
           u" WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"_s;
}

QString SQLInsereModalidade()
{
    const QStringList& c = ColunasModalidade();
    QStringList parametros;
    for (const QString& n : c)
        parametros << u":"_s + n;
    return u"INSERT /*PRG #4044*/ INTO KORDA_FIN.TITULO_PAGAR_MODALIDADE\n  ("_s + c.join(u", "_s) +
           u")\nVALUES\n  ("_s + parametros.join(u", "_s) + u")"_s;
}

QString SQLAlteraModalidade()
{
    QStringList atribuicoes;
    for (const QString& n : ColunasModalidade())
        if (n != u"ID_TITULO_PAGAR_MODALIDADE")
            atribuicoes << n + u" = :"_s + n;
    return u"UPDATE /*PRG #4044*/ KORDA_FIN.TITULO_PAGAR_MODALIDADE SET\n  "_s +
           atribuicoes.join(u",\n  "_s) +
           u"\n WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE"_s;
}

QString SQLExcluiModalidade()
{
    return u"DELETE /*PRG #4044*/ FROM KORDA_FIN.TITULO_PAGAR_MODALIDADE\n"
           u" WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE"_s;
}
