#include "module/printing/U_Esquema_Nota_Entrada.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "module/framework/U_Utilitarios.h"
#include "module/printing/U_Cabecalho_Cliente_Nota_Entrada.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/Dialogs.h"

#include <QRegularExpression>

#include <memory>

using namespace Qt::StringLiterals;

namespace esquema_nota_entrada {

std::unique_ptr<db::Query> abre(const QString& Sql, double Sequencial)
{
    auto q = std::make_unique<db::Query>(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    q->SQL.SetText(Sql);
    q->ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetAsFloat(Sequencial);
    q->Open();
    return q;
}

const db::Field& campo(const db::Dataset& Q, const char16_t* Nome)
{
    return Q.FieldByName(QString::fromUtf16(Nome));
}

// One page: the values of the header row and the print's own number.
class Pagina {
public:
    Pagina(const TEsquemaNotaEntrada& L, TRDprint& RD, const db::Dataset& Cab, std::optional<double> Numero)
        : m_l(L)
        , m_rd(RD)
        , m_cab(Cab)
        , m_numero(Numero)
    {
    }

    void posicao(const TPosicao& P)
    {
        QString texto;
        if (P.Formato == TFormato::Numero && m_numero)
            texto = rtl::FormatFloat(u"000000", *m_numero);
        else
            texto = FormataPosicao(P, m_cab);
        if (P.ComEstilo)
            m_rd.ImpF(P.Linha, P.Coluna, texto, P.Estilo);
        else
            m_rd.Imp(P.Linha, P.Coluna, texto);
    }

    void item(int Linha, const db::Dataset& Itens)
    {
        for (const TColunaEsquema& c : m_l.ColunasItem) {
            const db::Field& f = campo(Itens, c.Campo);
            QString texto;
            if (c.Mascara) {
                const double valor = f.AsFloat();
                if (c.SoPositivo && !(valor > 0))
                    continue;
                texto = rtl::FormatFloat(c.Mascara, valor);
            } else {
                texto = f.AsString();
            }
            if (c.Corte > 0)
                texto = texto.left(c.Corte);
            if (c.Largura > 0)
                texto = c.Alinha ? AlinhaDireita(texto, c.Largura) : EspacosEsquerda(texto, c.Largura);
            if (m_l.EstiloItens)
                m_rd.ImpF(Linha, c.Coluna, texto, *m_l.EstiloItens);
            else
                m_rd.Imp(Linha, c.Coluna, texto);
        }
    }

    void extenso()
    {
        if (m_l.ExtensoLinha == 0)
            return;
        const QStringList pedacos = PedacosExtenso(campo(m_cab, u"VALOR_TOTAL").AsFloat());
        if (!pedacos.isEmpty())
            m_rd.Imp(m_l.ExtensoLinha, m_l.ExtensoColuna, pedacos.first());
    }

    void titulos(db::Dataset* Titulos)
    {
        if (!Titulos || m_l.Titulos == TTitulosEsquema::Nenhum)
            return;
        if (m_l.Titulos == TTitulosEsquema::Corrido) {
            QString linha;
            for (Titulos->First(); !Titulos->Eof(); Titulos->Next())
                linha += campo(*Titulos, u"NUMERO_TITULO").AsString() + u" - "_s +
                         campo(*Titulos, u"DATA_VENCIMENTO").AsString() + u" - "_s +
                         FormataDinheiro(campo(*Titulos, u"VALOR").AsFloat());
            m_rd.Imp(m_l.TituloLinha, m_l.TituloColuna, linha);
            return;
        }
        std::size_t n = 0;
        const TColunasParcela& c = m_l.ColunasTitulos;
        for (Titulos->First(); !Titulos->Eof() && n < m_l.LinhasTitulos.size(); Titulos->Next(), ++n) {
            const int linha = m_l.LinhasTitulos[n];
            m_rd.Imp(linha, c.Numero, campo(*Titulos, u"NUMERO_TITULO").AsString());
            m_rd.Imp(linha, c.Valor, FormataDinheiroDireita(campo(*Titulos, u"VALOR").AsFloat()));
            m_rd.Imp(linha, c.Vencimento, campo(*Titulos, u"DATA_VENCIMENTO").AsString());
        }
    }

    // The items, then the observations; the lines are checked against the
    // form's limit.
    void corpo(db::Dataset& Itens)
    {
        int linha = m_l.PrimeiraLinhaItem;
        int linhas = 0;
        for (Itens.First(); !Itens.Eof(); Itens.Next(), ++linha, ++linhas)
            item(linha, Itens);
        if (!m_l.LimiteComObservacao)
            confere(linhas);
        const QString obs =
            campo(m_cab, m_l.Familia == TFamiliaEsquema::Cliente ? u"OBSERVACOES_CORPO" : u"OBSERVACOES")
                .AsString();
        switch (m_l.Observacao) {
        case TObservacaoEsquema::Fixa: {
            const QString texto = m_l.ObservacaoJunta ? JuntaLinhas(obs) : obs;
            const int w = m_l.ObservacaoLargura;
            for (int i = 0; i < 3; ++i) {
                QString pedaco = texto.mid(i * w, w);
                if (i == 2)
                    pedaco = pedaco.trimmed();
                m_rd.Imp(m_l.ObservacaoLinha + i, m_l.ObservacaoColuna, pedaco);
            }
            break;
        }
        case TObservacaoEsquema::Pedacos:
            if (m_l.ObservacaoBranco)
                ++linha;
            for (const QString& pedaco : PedacosObservacao(obs, m_l.ObservacaoLargura)) {
                m_rd.Imp(linha++, m_l.ObservacaoColuna, pedaco);
                ++linhas;
            }
            break;
        case TObservacaoEsquema::Linhas:
            for (const QString& l : LinhasObservacao(obs))
                m_rd.Imp(linha++, m_l.ObservacaoColuna, l);
            break;
        }
        if (m_l.LimiteComObservacao)
            confere(linhas);
    }

private:
    void confere(int Linhas) const
    {
        if (Linhas > m_l.Limite) {
            ui::MessageDlg(QString::fromUtf16(MensagemLimiteItens), ui::mtInformation, ui::mbOK);
            rtl::Abort();
        }
    }

    const TEsquemaNotaEntrada& m_l;
    TRDprint& m_rd;
    const db::Dataset& m_cab;
    std::optional<double> m_numero;
};

} // namespace esquema_nota_entrada

QString AlinhaDireita(const QString& Texto, int Largura)
{
    return Texto.size() >= Largura ? Texto : QString(Largura - Texto.size(), u' ') + Texto;
}

QStringList LinhasObservacao(const QString& Texto)
{
    if (Texto.isEmpty())
        return {};
    static const QRegularExpression quebra(u"\r\n|\n|\r"_s);
    QStringList linhas = Texto.split(quebra);
    if (linhas.size() > 1 && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

QString SqlItensEsquemaNotaEntrada(const QString& Programa, TItensEsquema Itens)
{
    QStringList sql;
    sql << u"SELECT "_s + Programa + u" I.QUANTIDADE_UND, I.UNIDADE_ENTRADA,"_s
        << (Itens == TItensEsquema::ValorProprio ? u"       I.VALOR_UNITARIO,"_s
                                                 : u"       I.VALOR_UNITARIO_ITEM VALOR_UNITARIO,"_s)
        << u"       I.VALOR_TOTAL, I.CODIGO_MATERIAL, NVL(I.DETALHES, M.NOME) DESCRICAO, CF.CODIGO_NCM,"_s;
    if (Itens == TItensEsquema::Classificacao)
        sql << u"       CF.CODIGO_CLASSIFICACAO,"_s;
    sql << u"       I.CODIGO_SITUACAO_TRIBUTARIA, 0 DESCONTO, I.ICMS ALIQUOTA_ICMS"_s
        << u"  FROM KORDA_MAT.ITEM_ENTRADA I, KORDA_MAT.MATERIAL M, KORDA_FIS.CLASSIFICACAO_FISCAL CF"_s
        << u" WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"_s
        << u"   AND M.CODIGO_MATERIAL = I.CODIGO_MATERIAL"_s
        << u"   AND CF.ID_CLASSIFICACAO_FISCAL(+) = M.ID_CLASSIFICACAO_FISCAL"_s << u" ORDER BY M.NOME"_s;
    return sql.join(u'\n');
}

void ImprimeEsquemaNotaEntrada(const TEsquemaNotaEntrada& Layout, charprint::Printer& RDprint,
                               double SEQUENCIAL_NOTA_ENTRADA, const TImpressaoEsquema& Impressao)
{
    using namespace esquema_nota_entrada;
    const bool cliente = Layout.Familia == TFamiliaEsquema::Cliente;
    const auto cabecalho = abre(cliente ? SqlCabecalhoClienteNotaEntrada(Layout.Programa)
                                        : SqlCabecalhoNotaEntrada(Layout.Programa, false, false),
                                SEQUENCIAL_NOTA_ENTRADA);
    std::unique_ptr<db::Query> titulos;
    if (Layout.Titulos != TTitulosEsquema::Nenhum)
        titulos = abre(SqlParcelasNotaEntrada(QString()), SEQUENCIAL_NOTA_ENTRADA);
    std::optional<double> numero;
    bool marcaXX = bool(Layout.MarcaXX);
    if (!cabecalho->IsEmpty()) {
        if (Impressao.Numero)
            numero = Impressao.Numero(*cabecalho);
        if (marcaXX && Impressao.ImprimeMarcaXX)
            marcaXX = Impressao.ImprimeMarcaXX(*cabecalho);
    }

    TRDprint rd(RDprint);
    rd.SetTamanhoQteLinhas(Layout.Linhas);
    rd.SetTamanhoQteColunas(Layout.Colunas);
    rd.SetTamanhoQteLPP(Layout.LPP);
    rd.SetFonteTamanhoPadrao(Layout.Fonte);
    if (Layout.UsaGerenciadorImpr)
        rd.SetUsaGerenciadorImpr(*Layout.UsaGerenciadorImpr);
    if (Layout.Preview)
        rd.SetPreview(*Layout.Preview);
    rd.Abrir();
    try {
        if (Layout.SetupAposAbrir)
            rd.Setup();
        if (cabecalho->IsEmpty()) {
            rd.Abortar();
            return;
        }
        for (cabecalho->First(); !cabecalho->Eof(); cabecalho->Next()) {
            Pagina pagina(Layout, rd, *cabecalho, numero);
            if (marcaXX)
                pagina.posicao(*Layout.MarcaXX);
            for (const TPosicao& p : Layout.Cabecalho)
                pagina.posicao(p);
            pagina.extenso();
            pagina.titulos(titulos.get());
            const auto itens = abre(cliente ? SqlItensClienteNotaEntrada(Layout.ProgramaItens)
                                            : SqlItensEsquemaNotaEntrada(Layout.ProgramaItens, Layout.Itens),
                                    SEQUENCIAL_NOTA_ENTRADA);
            pagina.corpo(*itens);
            for (const TPosicao& p : Layout.Rodape)
                pagina.posicao(p);
        }
        EncerraImpressao(rd);
    } catch (...) {
        rd.Abortar();
        throw;
    }
    if (Impressao.Marca)
        Impressao.Marca();
    else
        MarcaUsoInterno(SEQUENCIAL_NOTA_ENTRADA, Layout.ProgramaMarca);
}
