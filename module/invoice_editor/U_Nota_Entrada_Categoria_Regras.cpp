#include "module/invoice_editor/U_Nota_Entrada_Categoria_Regras.h"

#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

bool ModeloTransporte(const QString& Codigo)
{
    return Codigo == u"57" || Codigo == u"63" || Codigo == u"67";
}

bool ModeloEnergia(const QString& Codigo)
{
    return Codigo == u"06" || Codigo == u"28" || Codigo == u"29" || Codigo == u"66";
}

namespace {

const QString& SQLCategoria()
{
    static const QString sql =
        QStringLiteral("SELECT C.*, M.CODIGO CODIGO_MODELO, M.DESCRICAO DESCRICAO_MODELO, M.SERIE_PADRAO,\n"
                       "       M.FORMATO_SERIE\n"
                       "  FROM KORDA_MAT.CATEGORIA_NOTA_ENTRADA C, KORDA_FIS.MODELO_DOCUMENTO_EFD M\n"
                       " WHERE M.ID_MODELO_DOCUMENTO_EFD(+) = C.ID_MODELO_DOCUMENTO_EFD\n"
                       "   AND C.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL");
    return sql;
}

int inteiro(const db::Query& q, const char* nome)
{
    const db::Field* f = q.FindField(QString::fromUtf8(nome));
    return f && !f->IsNull() ? int(f->AsInteger()) : 0;
}

rtl::Variant valor(const db::Query& q, const char* nome)
{
    const db::Field* f = q.FindField(QString::fromUtf8(nome));
    return f ? f->Value() : rtl::Variant();
}

QString texto(const db::Query& q, const char* nome)
{
    const db::Field* f = q.FindField(QString::fromUtf8(nome));
    return f ? f->AsString() : QString();
}

} // namespace

std::optional<TCategoriaNota> LeCategoriaNota(db::Database& Data_Base, const rtl::Variant& Sequencial)
{
    if (Sequencial.isNull())
        return std::nullopt;
    db::Query q(&Data_Base);
    q.SQL.SetText(SQLCategoria());
    q.ParamByName(QStringLiteral("SEQUENCIAL")).SetValue(Sequencial);
    q.Open();
    if (q.Eof())
        return std::nullopt;
    TCategoriaNota c;
    c.Sequencial = Sequencial.toFloat();
    c.DESCRICAO = texto(q, "DESCRICAO");
#define KORDA_CAT_INT(nome) c.nome = inteiro(q, #nome)
    KORDA_CAT_INT(NOTA_COMPLEMENTO);
    KORDA_CAT_INT(SERVICOS);
    KORDA_CAT_INT(ESTOQUE);
    KORDA_CAT_INT(FRETE);
    KORDA_CAT_INT(LIVRO_FISCAL);
    KORDA_CAT_INT(CONTA_DEBITO);
    KORDA_CAT_INT(INCLUIR_ESC_PIS_COFINS);
    KORDA_CAT_INT(SOLICITA_NUMERO_RECEPCAO);
    KORDA_CAT_INT(EFD_REGISTROC100);
    KORDA_CAT_INT(DEVOLUCAO);
    KORDA_CAT_INT(IMPRIME_NOTA_DEVOLUCAO);
    KORDA_CAT_INT(INFORMAR_EQUIPAMENTO_ITEM);
    KORDA_CAT_INT(UTILIZA_INVOICE);
    KORDA_CAT_INT(SOLICITAR_BOLETIM_OCORRENCIA);
    KORDA_CAT_INT(REGISTRO_88_GRF);
    KORDA_CAT_INT(IMPORTACAO);
    KORDA_CAT_INT(NFE_ESTORNO);
    KORDA_CAT_INT(VALIDA_COMISSAO);
    KORDA_CAT_INT(VALIDA_COMISSAO_COMPRA);
    KORDA_CAT_INT(VALIDA_FECHAMENTO_FRETE_COMPRA);
    KORDA_CAT_INT(PORTARIA_CAT108_2013);
    KORDA_CAT_INT(EXIGE_ORDEM_COMPRA_ANIMAIS);
    KORDA_CAT_INT(RELACIONAR_DOCUMENTOS);
    KORDA_CAT_INT(POSSUI_RECEPCAO_FISICA);
    KORDA_CAT_INT(POSSUI_RECEPCAO_MATERIAL);
    KORDA_CAT_INT(UTILIZA_QUANTIDADE_CAIXA);
    KORDA_CAT_INT(EXIGE_ORDEM_ABASTECIMENTO);
    KORDA_CAT_INT(CONTRATO_DESPESA);
    KORDA_CAT_INT(INFORMAR_QTDE_AUX_MOV_ESTOQUE);
    KORDA_CAT_INT(OBRIGATORIO_TITULO_PAGAR);
    KORDA_CAT_INT(REALIZAR_APONTAMENTO_RET_REM);
    KORDA_CAT_INT(NFE_PRODUTOR_RURAL);
    KORDA_CAT_INT(NOTA_TRANSFERENCIA_ICMS);
#undef KORDA_CAT_INT
    c.CREDITO_ICMS_ATIVO_PERMANENTE = valor(q, "CREDITO_ICMS_ATIVO_PERMANENTE");
    c.CREDITO_CIAP = valor(q, "CREDITO_CIAP");
    c.EXIGE_OS_MNT_APLICACAO_DIRETA = valor(q, "EXIGE_OS_MNT_APLICACAO_DIRETA");
    c.OBRIGATORIO_ORDEM_COMPRA = valor(q, "OBRIGATORIO_ORDEM_COMPRA");
    c.ID_MODELO_DOCUMENTO_EFD = valor(q, "ID_MODELO_DOCUMENTO_EFD");
    c.CODIGO_MODELO = texto(q, "CODIGO_MODELO");
    c.DESCRICAO_MODELO = texto(q, "DESCRICAO_MODELO");
    c.SERIE_PADRAO = texto(q, "SERIE_PADRAO");
    c.FORMATO_SERIE = texto(q, "FORMATO_SERIE");
    c.Serie_Padrao = c.SERIE_PADRAO;
    if (!c.FORMATO_SERIE.isEmpty() && !c.SERIE_PADRAO.isEmpty())
        c.Serie_Padrao = FormataSerie(Data_Base, c.SERIE_PADRAO, c.FORMATO_SERIE);
    return c;
}

QString SQLCategoriasPermitidas()
{
    return QStringLiteral(
        "SELECT C.DESCRICAO, C.SEQUENCIAL_CATEGORIA_ENTRADA\n"
        "  FROM KORDA_MAT.CATEGORIA_NOTA_ENTRADA C\n"
        " WHERE C.ATIVA = 1\n"
        "   AND (NVL(C.UTILIZA_PERMISSAO_USUARIO, 0) = 0\n"
        "     OR (C.UTILIZA_PERMISSAO_USUARIO = 1\n"
        "         AND EXISTS (SELECT 1 FROM KORDA_MAT.CATEGORIA_ENTRADA_USUARIO U\n"
        "                      WHERE U.SEQUENCIAL_CATEGORIA_ENTRADA = C.SEQUENCIAL_CATEGORIA_ENTRADA\n"
        "                        AND U.USUARIO = USER)))");
}

std::optional<QString> DescricaoCategoriaPermitida(db::Database& Data_Base, const rtl::Variant& Sequencial,
                                                   rtl::Variant* NotaComplemento)
{
    if (Sequencial.isNull())
        return std::nullopt;
    db::Query q(&Data_Base);
    q.SQL.SetText(QStringLiteral("SELECT P.DESCRICAO, C.NOTA_COMPLEMENTO\n"
                                 "  FROM (") +
                  SQLCategoriasPermitidas() +
                  QStringLiteral(") P, KORDA_MAT.CATEGORIA_NOTA_ENTRADA C\n"
                                 " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = P.SEQUENCIAL_CATEGORIA_ENTRADA\n"
                                 "   AND P.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL"));
    q.ParamByName(QStringLiteral("SEQUENCIAL")).SetValue(Sequencial);
    q.Open();
    if (q.Eof())
        return std::nullopt;
    if (NotaComplemento)
        *NotaComplemento = q.Fields(1).Value();
    return q.Fields(0).AsString();
}

TVinculosCategoria RegraVinculos(const TCategoriaNota& c, bool NovaDevolucao)
{
    TVinculosCategoria v;
    if (c.SOLICITAR_BOLETIM_OCORRENCIA == 1) {
        v.BoletimOcorrencia = true;
        v.solicita_boletim_ocorrencia = 1;
        v.RegraFinanceira = NovaDevolucao;
    } else if (c.EXIGE_ORDEM_ABASTECIMENTO == 1) {
        v.OrdemAbastecimento = true;
        v.exige_ordem_abastecimento = 1;
    } else if (c.CONTRATO_DESPESA == 1) {
        v.ContratoDespesa = true;
        v.CartaFrete = false;
        v.contrato_despesa = 1;
    } else {
        v.OrdemCompra = true;
        v.contrato_despesa = 0;
    }
    if (c.EXIGE_ORDEM_COMPRA_ANIMAIS == 1) {
        v.BoletimOcorrencia = false;
        v.RegraFinanceira = false;
        v.OrdemCompra = false;
        v.solicita_boletim_ocorrencia = 0;
        v.OrdemAnimais = true;
    }
    return v;
}

bool TransporteVisivel(const TCategoriaNota& c, const QString& Modelo, double NFeEstorno)
{
    return c.REGISTRO_88_GRF == 1 || c.IMPORTACAO == 1 || c.NFE_ESTORNO == 1 || ModeloTransporte(Modelo) ||
           NFeEstorno == 1;
}

bool NovaDevolucaoFinanceira(const rtl::Variant& Inicio, double DataEntrada)
{
    if (Inicio.isNull())
        return false;
    return DataEntrada >= Inicio.toDateTime();
}

QString FormataSerie(db::Database& Data_Base, const QString& Serie, const QString& Formato)
{
    return ValorSQL(Data_Base, QStringLiteral("SELECT LTRIM(TO_CHAR(TO_NUMBER(:SERIE), :FORMATO)) FROM DUAL"),
                    {{QStringLiteral("SERIE"), Serie}, {QStringLiteral("FORMATO"), Formato}})
        .toString();
}

double ProximoNumeroDevolucao(db::Database& Data_Base, double Empresa, const QString& Especie,
                              const QString& Serie)
{
    const rtl::Variant maior = ValorSQL(
        Data_Base,
        QStringLiteral("SELECT MAX(NUMERO) FROM (\n"
                       "  SELECT S.NOTA_SAIDA NUMERO FROM KORDA_MAT.NOTA_SAIDA S\n"
                       "   WHERE S.CODIGO_EMPRESA = :EMPRESA AND S.ESPECIE = :ESPECIE AND S.SERIE = :SERIE\n"
                       "  UNION ALL\n"
                       "  SELECT E.NOTA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA E\n"
                       "   WHERE E.CODIGO_EMPRESA = :EMPRESA AND E.ESPECIE = :ESPECIE AND E.SERIE = :SERIE\n"
                       "     AND E.ORIGEM = 'D')"),
        {{QStringLiteral("EMPRESA"), Empresa},
         {QStringLiteral("ESPECIE"), Especie},
         {QStringLiteral("SERIE"), Serie}});
    return maior.isNull() ? 1 : maior.toFloat() + 1;
}

QString SituacaoNfePropria(db::Database& Data_Base, double SequencialNotaEntrada)
{
    const rtl::Variant situacao =
        ValorSQL(Data_Base,
                 QStringLiteral("SELECT NF.SITUACAO FROM KORDA_NFE.NOTA_FISCAL NF, KORDA_MAT.NOTA_ENTRADA N\n"
                                " WHERE NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL\n"
                                "   AND N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL"),
                 {{QStringLiteral("SEQUENCIAL"), SequencialNotaEntrada}});
    return situacao.isNull() ? QStringLiteral("D") : situacao.toString();
}
