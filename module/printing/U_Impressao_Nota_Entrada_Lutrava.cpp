#include "module/printing/U_Impressao_Nota_Entrada_Lutrava.h"

#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_Utilitarios.h"
#include "module/printing/U_Folhas_Nota_Entrada.h"
#include "module/printing/U_Layout_Nota_Entrada.h"
#include "module/printing/U_Numeracao_Nota_Entrada.h"
#include "module/printing/U_RDprint.h"
#include "platform/db/Query.h"
#include "platform/rtl/FormatFloat.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace impressao_lutrava {

using namespace Qt::StringLiterals;

const QString kPrograma = u"/*PRG# 1688*/"_s;

// The producer's rural property, as the recipient block shows it.
struct Propriedade {
    QString Endereco, Bairro, InscricaoProdutor, Cidade, Cep, Uf, Cnpj;
    double Id = 0;
};

// The property stored on the invoice; none when it has none or it is gone.
std::optional<Propriedade> propriedade(double Sequencial)
{
    db::Query nota(&Banco());
    nota.SQL.Add(u"SELECT "_s + kPrograma + u" NVL(ID_PROPRIEDADE_RURAL, 0) ID_PROPRIEDADE_RURAL"_s);
    nota.SQL.Add(u"  FROM KORDA_MAT.NOTA_ENTRADA"_s);
    nota.SQL.Add(u" WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"_s);
    nota.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetAsFloat(Sequencial);
    nota.Open();
    const double escolhida = nota.IsEmpty() ? 0 : nota.Fields(0).AsFloat();

    db::Query q(&Banco());
    q.SQL.Add(u"SELECT "_s + kPrograma + u" P.ENDERECO, NVL(P.BAIRRO, 'null') BAIRRO,"_s);
    q.SQL.Add(u"       NVL(P.CIDADE, 'null') CIDADE, NVL(P.UF, 'null') UF,"_s);
    q.SQL.Add(u"       NVL(P.INSCRICAO_ESTADUAL, P.INSCRICAO_PRODUTOR) INSCRICAO_PRODUTOR,"_s);
    q.SQL.Add(u"       P.CNPJ, P.CEP, P.ID_PROPRIEDADE_RURAL"_s);
    q.SQL.Add(u"  FROM KORDA_COOP.PROPRIEDADE_RURAL P"_s);
    q.SQL.Add(u" WHERE P.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL"_s);
    q.ParamByName(u"ID_PROPRIEDADE_RURAL"_s).SetAsFloat(escolhida);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    const auto f = [&q](const char16_t* Nome) { return q.FieldByName(QString::fromUtf16(Nome)).AsString(); };
    return Propriedade{f(u"ENDERECO"),
                       f(u"BAIRRO"),
                       f(u"INSCRICAO_PRODUTOR"),
                       f(u"CIDADE"),
                       f(u"CEP"),
                       f(u"UF"),
                       f(u"CNPJ"),
                       q.FieldByName(u"ID_PROPRIEDADE_RURAL"_s).AsFloat()};
}

} // namespace impressao_lutrava

QString SqlCabecalhoNotaEntradaLutrava(bool ComPropriedade)
{
    using namespace Qt::StringLiterals;
    using impressao_lutrava::kPrograma;
    QStringList sql;
    sql << u"SELECT "_s + kPrograma + u" NE.NOTA_ENTRADA, NE.CODIGO_FORNECEDOR, NE.CODIGO_EMPRESA,"_s
        << u"       NE.ESPECIE, NE.SERIE, NE.SEQUENCIAL_NOTA_ENTRADA, NE.USO_INTERNO, NE.DATA_EMISSAO,"_s
        << u"       NE.DATA_ENTRADA, NE.OBSERVACOES OBSERVACOES_CORPO, NE.TOTAL_PRODUTOS,"_s
        << u"       NE.DESCONTOS DESCONTO, NE.FRETE, NE.DESPESAS_ACESSORIAS, NE.VALOR_TOTAL, NE.SITUACAO,"_s
        << u"       NE.SEQUENCIAL_LANCAMENTO, NE.ESPECIE_VOLUMES, NE.PESO_BRUTO, NE.PESO_LIQUIDO,"_s
        << u"       (SELECT SUM(I.QUANTIDADE_UND) FROM KORDA_MAT.ITEM_ENTRADA I"_s
        << u"         WHERE I.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA) QUANTIDADE_VOLUMES,"_s
        << u"       '2' TIPO_FRETE, C.CODIGO_CLIENTE, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, C.NOME_FANTAZIA,"_s
        << u"       C.CGC CGC_CLIENTE, C.TELEFONE FONE_CLIENTE, C.FAX FAX_CLIENTE, C.TIPO_PESSOA,"_s
        << u"       NE.OBSERVACOES OBSERVACAO_NOTA,"_s;
    if (ComPropriedade)
        sql << u"       :ENDERECO ENDERECO_CLIENTE, :BAIRRO BAIRRO_CLIENTE,"_s
            << u"       :INSCRICAO_PRODUTOR INSCRICAO_ESTADUAL_CLIENTE, :CIDADE CIDADE_CLIENTE,"_s
            << u"       :CEP CEP_CLIENTE, :UF UF_CLIENTE, :CNPJ CNPJ_PROPRIEDADE,"_s;
    else
        sql << u"       C.ENDERECO || ' ' || C.NUMERO ENDERECO_CLIENTE, C.BAIRRO BAIRRO_CLIENTE,"_s
            << u"       DECODE(C.UF, 'EX', NULL, C.INSCRICAO_ESTADUAL) INSCRICAO_ESTADUAL_CLIENTE,"_s
            << u"       C.CIDADE CIDADE_CLIENTE, DECODE(C.UF, 'EX', NULL, C.CEP) CEP_CLIENTE,"_s
            << u"       DECODE(C.UF, 'EX', NULL, C.UF) UF_CLIENTE,"_s;
    sql << u"       KORDA_MAT.F_NATUREZA_OPERACAO(NE.SEQUENCIAL_NOTA_ENTRADA) CODIGO_NATUREZA_OPERACAO,"_s
        << u"       (SELECT N.NOME FROM KORDA_MAT.NATUREZA_OPERACAO N"_s
        << u"         WHERE N.CODIGO_NATUREZA_OPERACAO ="_s
        << u"               KORDA_MAT.NATUREZA_DEVOLUCAO(NE.SEQUENCIAL_NOTA_ENTRADA))"_s
        << u"         DESCRICAO_NATUREZA_OPERACAO,"_s
        << u"       KORDA_MAT.F_ALIQUOTA_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA) ALIQUOTA_ICMS,"_s
        << u"       KORDA_MAT.F_BASE_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA) BASE_ICMS,"_s
        << u"       KORDA_MAT.F_VALOR_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA) IMPOSTO_ICMS,"_s
        << u"       KORDA_MAT.F_VALOR_IPI(NE.SEQUENCIAL_NOTA_ENTRADA) VALOR_TOTAL_IPI,"_s
        << u"       NVL(T.RAZAO_SOCIAL, 'O Mesmo') RAZAO_SOCIAL_TRANSPORTADORA, T.UF UF_TRANSPORTADORA,"_s
        << u"       T.CGC CGC_TRANSPORTADORA, T.ENDERECO || ' ' || T.NUMERO ENDERECO_TRANSPORTADORA,"_s
        << u"       T.BAIRRO BAIRRO_TRANSPORTADORA, T.CIDADE CIDADE_TRANSPORTADORA"_s
        << u"  FROM KORDA_MAT.NOTA_ENTRADA NE, KORDA_FIN.CLIENTE C, KORDA_VEN.TRANSPORTADORA T"_s
        << u" WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"_s
        // The printed invoice's own client, whatever row the list stands on.
        << u"   AND C.CODIGO_CLIENTE = NE.CODIGO_CLIENTE"_s
        << u"   AND T.SEQUENCIAL_TRANSPORTADORA(+) = NE.SEQUENCIAL_TRANSPORTADORA"_s;
    return sql.join(u'\n');
}

namespace impressao_lutrava {

using namespace Qt::StringLiterals;

QString dinheiro(double Valor)
{
    return rtl::FormatFloat(u"###,###,##0.00", Valor);
}

QString aliquota(const db::Field& Campo)
{
    return Campo.IsNull() ? rtl::FormatFloat(u"###%", 0) : rtl::FormatFloat(u"0%", Campo.AsFloat());
}

class Lutrava {
public:
    Lutrava(TRDprint& RD, const db::Dataset& Cab, const std::optional<Propriedade>& Prop, bool Novo)
        : m_rd(RD)
        , m_cab(Cab)
        , m_prop(Prop)
        , m_novo(Novo)
    {
    }

    QString numero;

    QString texto(const char16_t* Nome) const
    {
        return m_cab.FieldByName(QString::fromUtf16(Nome)).AsString();
    }
    double valor(const char16_t* Nome) const { return m_cab.FieldByName(QString::fromUtf16(Nome)).AsFloat(); }
    // The district, city and state of a property without them.
    void semNull(int Linha, int Coluna, const char16_t* Nome)
    {
        const QString t = texto(Nome);
        if (t != u"null")
            m_rd.Imp(Linha, Coluna, t);
    }

    void cabecalho(bool Continuacao)
    {
        m_rd.Imp(3, 130, numero);
        m_rd.Imp(3, 112, u"X"_s);
        m_rd.Imp(8, 24, texto(u"DESCRICAO_NATUREZA_OPERACAO").left(25));
        m_rd.Imp(8, 50, texto(u"CODIGO_NATUREZA_OPERACAO"));
        m_rd.Imp(11, 24, texto(u"CODIGO_CLIENTE") + u"- "_s + texto(u"RAZAO_SOCIAL_CLIENTE"));
        const QString cnpj = m_prop ? texto(u"CNPJ_PROPRIEDADE") : QString();
        m_rd.Imp(11, 101, !cnpj.isEmpty() ? cnpj : texto(u"CGC_CLIENTE"));
        m_rd.Imp(11, 126, texto(u"DATA_EMISSAO"));
        m_rd.Imp(13, 24, texto(u"ENDERECO_CLIENTE"));
        semNull(13, 81, u"BAIRRO_CLIENTE");
        const QString cep = texto(u"CEP_CLIENTE");
        m_rd.Imp(13, 109, Continuacao ? CepComTraco(cep) : cep);
        const QString entrada = texto(u"DATA_ENTRADA");
        m_rd.Imp(13, 126, entrada.left(10));
        semNull(15, 24, u"CIDADE_CLIENTE");
        m_rd.Imp(15, 75, texto(u"FONE_CLIENTE"));
        semNull(15, 92, u"UF_CLIENTE");
        m_rd.Imp(15, 102, texto(u"INSCRICAO_ESTADUAL_CLIENTE"));
        m_rd.Imp(15, 126, entrada.mid(10, 20));
    }

    void item(int L, const db::Dataset& I)
    {
        const auto f = [&I](const char16_t* Nome) -> const db::Field& {
            return I.FieldByName(QString::fromUtf16(Nome));
        };
        ImpDireita(m_rd, L, 24, rtl::FormatFloat(u"######", f(u"CODIGO_MATERIAL").AsFloat()), 7);
        m_rd.Imp(L, 33, f(u"NOME").AsString().left(34));
        if (!m_novo) {
            m_rd.Imp(L, 89, f(u"CODIGO_SITUACAO_TRIBUTARIA").AsString());
            m_rd.Imp(L, 93, f(u"UNIDADE_ENTRADA").AsString());
            ImpDireita(m_rd, L, 95, rtl::FormatFloat(u"##0.000#", f(u"QUANTIDADE_UND").AsFloat()), 10);
            ImpDireita(m_rd, L, 107, dinheiro(f(u"VALOR_UNITARIO").AsFloat()), 10);
            ImpDireita(m_rd, L, 122, dinheiro(f(u"VALOR_TOTAL").AsFloat()), 11);
            ImpDireita(m_rd, L, 133, aliquota(f(u"ALIQUOTA_ICMS")), 5);
            return;
        }
        m_rd.Imp(L, 80, f(u"CODIGO_SITUACAO_TRIBUTARIA").AsString());
        m_rd.Imp(L, 88, f(u"UNIDADE_ENTRADA").AsString());
        ImpDireita(m_rd, L, 89, rtl::FormatFloat(u"##0.000#", f(u"QUANTIDADE_UND").AsFloat()), 10);
        ImpDireita(m_rd, L, 96, dinheiro(f(u"VALOR_UNITARIO").AsFloat()), 10);
        ImpDireita(m_rd, L, 111, dinheiro(f(u"VALOR_TOTAL").AsFloat()), 11);
        ImpDireita(m_rd, L, 123, aliquota(f(u"ALIQUOTA_ICMS")), 3);
        ImpDireita(m_rd, L, 127, aliquota(f(u"ALIQUOTA_IPI")), 3);
        ImpDireita(m_rd, L, 129, rtl::FormatFloat(u"###,##0.00", f(u"VALOR_IPI").AsFloat()), 9);
    }

    void anula()
    {
        const QString a6 = u"******"_s;
        for (int c : {24, 52, 72, 94, 114})
            m_rd.Imp(41, c, a6);
        for (int c : {24, 52, 94, 114})
            m_rd.Imp(43, c, a6);
        m_rd.Imp(46, 24, QString(16, u'*'));
        m_rd.Imp(46, 109, QString(3, u'*'));
        m_rd.Imp(46, 114, QString(8, u'*'));
        m_rd.Imp(48, 24, QString(16, u'*'));
        m_rd.Imp(48, 81, QString(7, u'*'));
        m_rd.Imp(48, 114, QString(9, u'*'));
        m_rd.Imp(50, 30, QString(3, u'*'));
        m_rd.Imp(50, 46, QString(5, u'*'));
        m_rd.Imp(50, 64, u"DIVERSAS"_s);
        m_rd.Imp(50, 102, QString(7, u'*'));
        m_rd.Imp(50, 119, QString(7, u'*'));
        m_rd.Imp(53, 78, u"CODIGO DO POSTO FISCAL: 521-6"_s);
        m_rd.Imp(64, 124, numero);
    }

    void fechamento()
    {
        const QString obs = texto(u"OBSERVACOES_CORPO");
        m_rd.Imp(36, 33, obs.mid(0, 80));
        m_rd.Imp(37, 33, obs.mid(80, 80));
        m_rd.Imp(38, 33, obs.mid(160, 80).trimmed());
        ImpDireita(m_rd, 41, 24, dinheiro(valor(u"BASE_ICMS")), 15);
        ImpDireita(m_rd, 41, 41, dinheiro(valor(u"IMPOSTO_ICMS")), 15);
        m_rd.Imp(41, 72, u"0,00"_s);
        m_rd.Imp(41, 94, u"0,00"_s);
        ImpDireita(m_rd, 41, 105, dinheiro(valor(u"TOTAL_PRODUTOS")), 21);
        ImpDireita(m_rd, 43, 24, dinheiro(valor(u"FRETE")), 15);
        m_rd.Imp(43, 52, u"0,00"_s);
        m_rd.Imp(43, 94, u"0,00"_s);
        ImpDireita(m_rd, 43, 105, dinheiro(valor(u"VALOR_TOTAL")), 21);
        m_rd.Imp(46, 24, texto(u"RAZAO_SOCIAL_TRANSPORTADORA"));
        m_rd.Imp(46, 91, texto(u"TIPO_FRETE"));
        m_rd.Imp(46, 109, texto(u"UF_TRANSPORTADORA"));
        m_rd.Imp(46, 114, texto(u"CGC_TRANSPORTADORA"));
        m_rd.Imp(48, 24, texto(u"ENDERECO_TRANSPORTADORA"));
        m_rd.Imp(48, 81, texto(u"CIDADE_TRANSPORTADORA"));
        m_rd.Imp(50, 30, texto(u"QUANTIDADE_VOLUMES"));
        m_rd.Imp(50, 46, texto(u"ESPECIE_VOLUMES"));
        ImpDireita(m_rd, 50, 102, rtl::FormatFloat(u"#,##0.000", valor(u"PESO_BRUTO")), 9);
        ImpDireita(m_rd, 50, 119, rtl::FormatFloat(u"#,##0.000", valor(u"PESO_LIQUIDO")), 9);
        m_rd.Imp(53, 78, u"CODIGO DO POSTO FISCAL: 521-6"_s);
        m_rd.Imp(64, 124, numero);
    }

private:
    TRDprint& m_rd;
    const db::Dataset& m_cab;
    const std::optional<Propriedade>& m_prop;
    bool m_novo;
};

void imprime(QObject* Owner, charprint::Printer& Componente, double Sequencial, bool Novo)
{
    const std::optional<Propriedade> prop = propriedade(Sequencial);
    db::Query cab(&Banco());
    cab.SQL.SetText(SqlCabecalhoNotaEntradaLutrava(bool(prop)));
    cab.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetAsFloat(Sequencial);
    if (prop) {
        cab.ParamByName(u"ENDERECO"_s).SetAsString(prop->Endereco);
        cab.ParamByName(u"BAIRRO"_s).SetAsString(prop->Bairro);
        cab.ParamByName(u"INSCRICAO_PRODUTOR"_s).SetAsString(prop->InscricaoProdutor);
        cab.ParamByName(u"CIDADE"_s).SetAsString(prop->Cidade);
        cab.ParamByName(u"CEP"_s).SetAsString(prop->Cep);
        cab.ParamByName(u"UF"_s).SetAsString(prop->Uf);
        cab.ParamByName(u"CNPJ"_s).SetAsString(prop->Cnpj);
    }
    cab.Open();

    TRDprint rd(Componente);
    rd.SetFonteTamanhoPadrao(S17cpp);
    // The form's texts reach column 137: a narrower line would drop them.
    rd.SetTamanhoQteColunas(137);
    rd.SetTamanhoQteLinhas(68);
    rd.SetTamanhoQteLPP(Oito);
    ImprimeJobFolhasNotaEntrada(rd, cab, false, [&] {
        Lutrava folha(rd, cab, prop, Novo);
        folha.numero =
            NumeroImpressoNotaEntrada(NumeroNotaEntradaImpressa(Owner, cab, prop ? prop->Id : 0, kPrograma));
        TFolhasNotaEntrada folhas;
        folhas.Programa = kPrograma;
        folhas.ComIpi = Novo;
        folhas.Cabecalho = [&folha](bool Continuacao) { folha.cabecalho(Continuacao); };
        folhas.Item = [&folha](int Linha, const db::Dataset& Item) { folha.item(Linha, Item); };
        folhas.Anula = [&folha] { folha.anula(); };
        ImprimeFolhasNotaEntrada(folhas, rd, cab);
        folha.fechamento();
    });
}

} // namespace impressao_lutrava

void ImprimeNotaEntradaLutrava(QObject* Owner, charprint::Printer& RDprint, double SEQUENCIAL_NOTA_ENTRADA)
{
    impressao_lutrava::imprime(Owner, RDprint, SEQUENCIAL_NOTA_ENTRADA, false);
}

void ImprimeNotaEntradaLutravaNovo(QObject* Owner, charprint::Printer& RDprint,
                                   double SEQUENCIAL_NOTA_ENTRADA)
{
    impressao_lutrava::imprime(Owner, RDprint, SEQUENCIAL_NOTA_ENTRADA, true);
}
