#include "module/printing/U_Layout_Nota_Entrada.h"

#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "module/framework/U_Utilitarios.h"
#include "module/printing/U_Extenso.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/Dialogs.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace layout_nota_entrada {

std::unique_ptr<db::Query> abreConsulta(const QString& Sql, double Sequencial)
{
    auto q = std::make_unique<db::Query>(&Banco());
    q->SQL.SetText(Sql);
    q->ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetAsFloat(Sequencial);
    q->Open();
    return q;
}

QString texto(const db::Dataset& Q, const char16_t* Campo)
{
    return Q.FieldByName(QString::fromUtf16(Campo)).AsString();
}

double numero(const db::Dataset& Q, const char16_t* Campo)
{
    return Q.FieldByName(QString::fromUtf16(Campo)).AsFloat();
}

QString formata(const TPosicao& P, const db::Dataset& Q)
{
    QString valor;
    switch (P.Formato) {
    case TFormato::Texto:
        valor = texto(Q, P.Campo);
        break;
    case TFormato::Numero:
        valor = rtl::FormatFloat(u"000000", numero(Q, P.Campo));
        break;
    case TFormato::Literal:
        valor = QString::fromUtf16(P.Campo);
        break;
    case TFormato::CpfCnpj:
        valor = FormataCpfCnpj(texto(Q, P.Campo));
        break;
    case TFormato::Dinheiro:
        valor = FormataDinheiro(numero(Q, P.Campo));
        break;
    case TFormato::DinheiroDireita:
        valor = FormataDinheiroDireita(numero(Q, P.Campo));
        break;
    case TFormato::SemAcento:
        valor = RemoveAcentos(texto(Q, P.Campo));
        break;
    }
    return P.Tamanho > 0 ? valor.left(P.Tamanho) : valor;
}

void escreve(TRDprint& RD, const TPosicao& P, const db::Dataset& Q)
{
    if (P.ComEstilo)
        RD.ImpF(P.Linha, P.Coluna, formata(P, Q), P.Estilo);
    else
        RD.Imp(P.Linha, P.Coluna, formata(P, Q));
}

void escreveItem(TRDprint& RD, int Linha, const TColunaItem& C, const db::Dataset& Q)
{
    const double valor =
        C.Formato == TFormatoItem::Texto || C.Formato == TFormatoItem::Descricao ? 0 : numero(Q, C.Campo);
    switch (C.Formato) {
    case TFormatoItem::Texto:
        RD.Imp(Linha, C.Coluna, texto(Q, C.Campo));
        break;
    case TFormatoItem::Descricao:
        RD.Imp(Linha, C.Coluna, texto(Q, C.Campo).left(40));
        break;
    case TFormatoItem::Quantidade:
        if (valor > 0)
            RD.Imp(Linha, C.Coluna, rtl::FormatFloat(u"00#.###", valor));
        break;
    case TFormatoItem::DinheiroDireita:
        if (valor > 0)
            RD.Imp(Linha, C.Coluna, FormataDinheiroDireita(valor));
        break;
    case TFormatoItem::Aliquota:
        if (valor > 0)
            RD.Imp(Linha, C.Coluna, rtl::FormatFloat(u"#0.0", valor));
        break;
    }
}

void escreveParcela(TRDprint& RD, int Linha, const TColunasParcela& C, const db::Dataset& Q)
{
    RD.Imp(Linha, C.Numero, texto(Q, u"NUMERO_TITULO"));
    RD.Imp(Linha, C.Vencimento, texto(Q, u"DATA_VENCIMENTO"));
    RD.Imp(Linha, C.Valor, FormataDinheiroDireita(numero(Q, u"VALOR")));
}

// The amount in words and the instalments; returns nothing, the rows are
// the layout's.
void imprimeParcelas(const TLayoutNotaEntrada& L, TRDprint& RD, const db::Dataset& Cab, db::Dataset& Parc)
{
    int linha = L.ExtensoLinha;
    if (L.Extenso) {
        const QStringList pedacos = PedacosExtenso(numero(Cab, u"VALOR_TOTAL"));
        for (qsizetype i = 0; i < pedacos.size(); ++i) {
            if (i > 0)
                ++linha;
            RD.Imp(linha, L.ExtensoColuna, pedacos[i]);
        }
    }
    if (Parc.IsEmpty())
        return;
    int conta = 0;
    int coluna = L.FluxoColuna;
    int linhaFluxo = L.FluxoLinha;
    for (Parc.First(); !Parc.Eof(); Parc.Next()) {
        ++conta;
        switch (L.ModoParcelas) {
        case TModoParcelas::Linhas:
            if (conta > L.MaximoParcelas)
                break;
            if (conta > 1)
                ++linha;
            escreveParcela(RD, linha, L.ColunasBloco.at(0), Parc);
            break;
        case TModoParcelas::Tabela:
            if (conta > int(L.LugaresParcela.size()))
                break;
            escreveParcela(RD, L.LugaresParcela[std::size_t(conta - 1)].Linha,
                           L.ColunasBloco.at(std::size_t(L.LugaresParcela[std::size_t(conta - 1)].Bloco)),
                           Parc);
            break;
        case TModoParcelas::Fluxo: {
            const QString parcela = texto(Parc, u"NUMERO_TITULO") + u"  "_s +
                                    texto(Parc, u"DATA_VENCIMENTO") + u"  "_s +
                                    FormataDinheiro(numero(Parc, u"VALOR"));
            if (parcela.size() + coluna > L.FluxoLimite) {
                ++linhaFluxo;
                coluna = 1;
            }
            RD.Imp(linhaFluxo, coluna, parcela);
            coluna += int(parcela.size()) + L.FluxoEspaco;
            break;
        }
        }
    }
}

void imprimePagina(const TLayoutNotaEntrada& L, TRDprint& RD, const db::Dataset& Cab, db::Dataset& Parc,
                   db::Dataset& Itens)
{
    for (const TPosicao& p : L.Cabecalho)
        escreve(RD, p, Cab);
    imprimeParcelas(L, RD, Cab, Parc);

    int linha = L.ItemLinha;
    int linhas = 0;
    for (Itens.First(); !Itens.Eof(); Itens.Next()) {
        ++linha;
        ++linhas;
        for (const TColunaItem& c : L.ColunasItem)
            escreveItem(RD, linha, c, Itens);
    }
    if (L.ObservacaoAposBranco)
        ++linha;
    for (const QString& pedaco : PedacosObservacao(texto(Cab, u"OBSERVACOES"), L.ObservacaoLargura)) {
        ++linha;
        ++linhas;
        RD.Imp(linha, L.ObservacaoColuna, pedaco);
    }
    if (linhas > L.Limite) {
        ui::MessageDlg(QString::fromUtf16(MensagemLimiteItens), ui::mtInformation, ui::mbOK);
        rtl::Abort();
    }

    for (const TPosicao& p : L.Rodape)
        escreve(RD, p, Cab);
    if (L.CanhotoNumero)
        escreve(RD, *L.CanhotoNumero, Cab);
    if (!L.CanhotoColunas.empty()) {
        int linhaCanhoto = L.CanhotoItemLinha;
        for (Itens.First(); !Itens.Eof(); Itens.Next()) {
            ++linhaCanhoto;
            for (const TColunaItem& c : L.CanhotoColunas)
                escreveItem(RD, linhaCanhoto, c, Itens);
        }
    }
}

} // namespace layout_nota_entrada

QString SqlCabecalhoNotaEntrada(const QString& Programa, bool Cliente, bool ComHora)
{
    QStringList sql;
    sql << u"SELECT "_s + Programa + u" NE.SEQUENCIAL_NOTA_ENTRADA, NE.NOTA_ENTRADA, NE.CODIGO_FORNECEDOR,"_s
        << u"       NE.CODIGO_EMPRESA, NE.ESPECIE, NE.SERIE,"_s
        << u"       TO_CHAR(NE.DATA_EMISSAO, 'DD/MM/YYYY') DATA_EMISSAO,"_s
        << u"       TO_CHAR(NE.DATA_ENTRADA, 'DD/MM/YYYY') DATA_ENTRADA,"_s;
    if (ComHora)
        sql << u"       TO_CHAR(SYSDATE, 'HH24:MI:SS') HORA_ENTRADA,"_s;
    sql << u"       NE.TOTAL_PRODUTOS, NE.VALOR_TOTAL, NE.FRETE, NE.OBSERVACOES, NE.DESCONTOS DESCONTO,"_s
        << u"       NE.DESPESAS_ACESSORIAS, NE.USO_INTERNO, E.TIPO_ENTIDADE TIPO_PESSOA, C.ID_ENTIDADE,"_s
        << u"       TO_CHAR(E.CODIGO_ENTIDADE, '00000000') || ' - ' || E.NOME RAZAO_SOCIAL_FORNECEDOR,"_s
        << u"       REPLACE(REPLACE(REPLACE(E.CPF_CNPJ, '.', ''), '-', ''), '/', '') CGC_FORNECEDOR,"_s
        << u"       NVL(PR.INSCRICAO_PRODUTOR, E.RG_INSCRICAO) IE_FORNECEDOR,"_s
        << u"       NVL(PR.DESCRICAO, E.ENDERECO || ' ' || E.NUMERO) ENDERECO_FORNECEDOR,"_s
        << u"       NVL(PR.BAIRRO, E.BAIRRO) BAIRRO_FORNECEDOR, NVL(PR.CEP, E.CEP) CEP_FORNECEDOR,"_s
        << u"       NVL(CI.DESCRICAO, E.CIDADE) CIDADE_FORNECEDOR, NVL(CI.UF, E.UF) UF_FORNECEDOR,"_s
        << u"       E.TELEFONE FONE_FORNECEDOR, E.REGIME_ESPECIAL,"_s
        << u"       EM.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,"_s
        << u"       SUBSTR(CAT.DESCRICAO, 1, 40) NOME_CATEGORIA, CAT.FRETE EH_FRETE,"_s
        << u"       NVL(T.RAZAO_SOCIAL, 'O Mesmo') RAZAO_SOCIAL_TRANSPORTADORA,"_s
        << u"       T.CGC CGC_TRANSPORTADORA, T.INSCRICAO_ESTADUAL IE_TRANSPORTADORA,"_s
        << u"       T.BAIRRO BAIRRO_TRANSPORTADORA, T.CIDADE CIDADE_TRANSPORTADORA, T.UF UF_TRANSPORTADORA,"_s
        << u"       T.ENDERECO || ' ' || T.NUMERO ENDERECO_TRANSPORTADORA,"_s
        << u"       (SELECT SUM(I.QUANTIDADE_UND) FROM KORDA_MAT.ITEM_ENTRADA I"_s
        << u"         WHERE I.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA) QUANTIDADE_VOLUMES,"_s
        << u"       NVL(T.PLACA_VEICULO, NVL(NE.PLACA_VEICULO, 'DVS')) PLACA_CAMINHAO,"_s
        << u"       NE.ESPECIE_VOLUMES, NE.PESO_BRUTO, NE.PESO_LIQUIDO,"_s
        << u"       DECODE(T.RAZAO_SOCIAL, 'PROPRIO', 1, 2) TIPO_FRETE,"_s
        << u"       KORDA_MAT.F_NATUREZA_OPERACAO(NE.SEQUENCIAL_NOTA_ENTRADA) CODIGO_NATUREZA_OPERACAO,"_s
        << u"       (SELECT N.NOME FROM KORDA_MAT.NATUREZA_OPERACAO N"_s
        << u"         WHERE N.CODIGO_NATUREZA_OPERACAO = KORDA_MAT.NATUREZA_DEVOLUCAO(NE.SEQUENCIAL_NOTA_ENTRADA))"_s
        << u"         DESCRICAO_NATUREZA_OPERACAO,"_s
        << u"       KORDA_MAT.F_BASE_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA) BASE_CALCULO_ICMS,"_s
        << u"       KORDA_MAT.F_VALOR_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA) VALOR_ICMS,"_s
        << u"       KORDA_MAT.F_VALOR_IPI(NE.SEQUENCIAL_NOTA_ENTRADA) VALOR_IPI"_s
        << u"  FROM KORDA_MAT.NOTA_ENTRADA NE, KORDA_FIS.EMPRESA EM, KORDA_MAT.CATEGORIA_NOTA_ENTRADA CAT,"_s
        << (Cliente ? u"       KORDA_FIN.CLIENTE C,"_s : u"       KORDA_MAT.FORNECEDOR C,"_s)
        << u"       KORDA_VEN.ENTIDADE E, KORDA_PEC.PROPRIEDADE_RURAL PR, KORDA_FIN.CEP CP, KORDA_FIN.CIDADE CI,"_s
        << u"       KORDA_VEN.TRANSPORTADORA T"_s
        << u" WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"_s
        << u"   AND EM.CODIGO_EMPRESA = NE.CODIGO_EMPRESA"_s
        << u"   AND CAT.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA"_s
        << (Cliente ? u"   AND C.CODIGO_CLIENTE = NE.CODIGO_CLIENTE"_s
                    : u"   AND C.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR"_s)
        << u"   AND E.ID_ENTIDADE = C.ID_ENTIDADE"_s
        << u"   AND PR.ID_PROPRIEDADE_RURAL(+) = NE.ID_PROPRIEDADE_RURAL"_s << u"   AND CP.CEP(+) = PR.CEP"_s
        << u"   AND CI.ID_CIDADE(+) = CP.CODIGO_CIDADE"_s
        << u"   AND T.SEQUENCIAL_TRANSPORTADORA(+) = NE.SEQUENCIAL_TRANSPORTADORA"_s;
    return sql.join(u'\n');
}

// The instalments in due-date order: the form's places are read in order.
QString SqlParcelasNotaEntrada(const QString& Programa)
{
    QStringList sql;
    sql << (Programa.isEmpty() ? u"SELECT TP.NUMERO_TITULO,"_s
                               : u"SELECT "_s + Programa + u" TP.NUMERO_TITULO,"_s)
        << u"       TO_CHAR(TP.DATA_VENCIMENTO, 'DD/MM/YYYY') DATA_VENCIMENTO, TP.VALOR"_s
        << u"  FROM KORDA_FIN.TITULO_PAGAR TP, KORDA_FIN.ESPECIE_TITULO ET"_s
        << u" WHERE TP.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"_s
        << u"   AND ET.SEQUENCIAL_ESPECIE_TITULO = TP.SEQUENCIAL_ESPECIE_TITULO"_s
        << u"   AND ET.CODIGO_ESPECIE = 'TIT'"_s
        << u" ORDER BY TP.DATA_VENCIMENTO, TP.SEQUENCIAL_TITULO_PAGAR"_s;
    return sql.join(u'\n');
}

QString SqlItensNotaEntrada(const QString& Programa, bool QtdItens)
{
    QStringList sql;
    sql << u"SELECT "_s + Programa +
               u" I.QUANTIDADE_UND, I.UNIDADE_ENTRADA, I.VALOR_UNITARIO_ITEM VALOR_UNITARIO,"_s
        << u"       I.VALOR_TOTAL, I.CODIGO_MATERIAL, NVL(I.DETALHES, M.NOME) DESCRICAO, CF.CODIGO_NCM,"_s
        << (QtdItens ? u"       I.CODIGO_SITUACAO_TRIBUTARIA, 0 DESCONTO, I.ICMS ALIQUOTA_ICMS,"_s
                     : u"       I.CODIGO_SITUACAO_TRIBUTARIA, 0 DESCONTO, I.ICMS ALIQUOTA_ICMS"_s);
    if (QtdItens)
        sql << u"       COUNT(*) OVER () QTD_ITENS"_s;
    sql << u"  FROM KORDA_MAT.ITEM_ENTRADA I, KORDA_MAT.MATERIAL M, KORDA_FIS.CLASSIFICACAO_FISCAL CF"_s
        << u" WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"_s
        << u"   AND M.CODIGO_MATERIAL = I.CODIGO_MATERIAL"_s
        << u"   AND CF.ID_CLASSIFICACAO_FISCAL(+) = M.ID_CLASSIFICACAO_FISCAL"_s << u" ORDER BY M.NOME"_s;
    return sql.join(u'\n');
}

void MarcaUsoInterno(double SEQUENCIAL_NOTA_ENTRADA, const QString& Programa)
{
    db::Database& banco = Banco();
    // The block's COMMIT would end a transaction someone else opened: inside
    // one, the mark joins it and its owner commits.
    const bool proprio = !banco.InTransaction();
    db::Query q(&banco);
    q.SQL.Add(u"BEGIN"_s);
    q.SQL.Add(u" UPDATE "_s + Programa + u" KORDA_MAT.NOTA_ENTRADA "_s);
    q.SQL.Add(u"    SET USO_INTERNO = 'I' "_s);
    q.SQL.Add(u"  WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA; "_s);
    if (proprio)
        q.SQL.Add(u" COMMIT; "_s);
    q.SQL.Add(u"END; "_s);
    q.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetAsFloat(SEQUENCIAL_NOTA_ENTRADA);
    q.ExecSQL();
}

QString FormataCpfCnpj(const QString& Numero)
{
    // The mask goes over the digits alone: a number stored with its own
    // punctuation ("12.345.678/0001-99") prints as the mask, not garbled.
    const QString digitos = SoNumeros(Numero);
    // Delphi's Copy: a piece past the end of the text is empty.
    const auto copia = [&digitos](int Inicio, int Quantidade) { return digitos.mid(Inicio - 1, Quantidade); };
    if (digitos.size() > 11)
        return copia(1, 2) + u'.' + copia(3, 3) + u'.' + copia(6, 3) + u'/' + copia(9, 4) + u'-' +
               copia(13, 2);
    return copia(1, 3) + u'.' + copia(4, 3) + u'.' + copia(7, 3) + u'-' + copia(10, 2);
}

QString CepComTraco(const QString& Cep)
{
    const QString digitos = SoNumeros(Cep);
    return digitos.left(5) + u'-' + digitos.mid(5, 3);
}

QString FormataDinheiro(double Valor)
{
    return rtl::FormatFloat(u"###,###,##0.00", Valor);
}

QString FormataDinheiroDireita(double Valor)
{
    return EspacosEsquerda(FormataDinheiro(Valor), 10);
}

QStringList PedacosExtenso(double Valor)
{
    TExtenso extenso;
    extenso.Valor = Valor;
    const QString texto = extenso.Texto().toUpper();
    QStringList pedacos;
    for (int i = 0; i < 3; ++i) {
        const QString pedaco = texto.mid(i * 80, 80);
        if (!pedaco.isEmpty())
            pedacos << RemoveAcentos(pedaco);
    }
    return pedacos;
}

QStringList PedacosObservacao(const QString& Observacoes, int Largura)
{
    const QString linha = JuntaLinhas(Observacoes);
    QStringList pedacos;
    for (int i = 0; i < 3; ++i) {
        const QString pedaco = linha.mid(i * Largura, Largura);
        if (!pedaco.isEmpty())
            pedacos << pedaco;
    }
    return pedacos;
}

QString FormataPosicao(const TPosicao& Posicao, const db::Dataset& Cabecalho)
{
    return layout_nota_entrada::formata(Posicao, Cabecalho);
}

void EncerraImpressao(TRDprint& RDprint)
{
    RDprint.Novapagina();
    if (RDprint.Tag() == 0) {
        RDprint.Setup();
        RDprint.SetTag(1);
    }
    RDprint.Fechar();
}

int EmpresaNotaEntrada(double SEQUENCIAL_NOTA_ENTRADA)
{
    db::Query q(&Banco());
    q.SQL.Add(u" SELECT codigo_empresa"_s);
    q.SQL.Add(u"   FROM korda_mat.nota_entrada"_s);
    q.SQL.Add(u"  WHERE sequencial_nota_entrada = :nota_entrada"_s);
    q.ParamByName(u"nota_entrada"_s).SetAsFloat(SEQUENCIAL_NOTA_ENTRADA);
    q.Open();
    return q.IsEmpty() ? 0 : int(q.FieldByName(u"codigo_empresa"_s).AsInteger());
}

void ImprimeLayoutNotaEntrada(const TLayoutNotaEntrada& Layout, QObject* /*Owner*/,
                              charprint::Printer& RDprint, double SEQUENCIAL_NOTA_ENTRADA)
{
    using namespace layout_nota_entrada;
    const auto cabecalho = abreConsulta(
        SqlCabecalhoNotaEntrada(Layout.Programa, Layout.Cliente, Layout.ComHora), SEQUENCIAL_NOTA_ENTRADA);
    const auto parcelas =
        abreConsulta(SqlParcelasNotaEntrada(Layout.ProgramaParcelas), SEQUENCIAL_NOTA_ENTRADA);
    const auto itens = abreConsulta(SqlItensNotaEntrada(Layout.Programa, false), SEQUENCIAL_NOTA_ENTRADA);

    TRDprint rd(RDprint);
    rd.SetFonteTamanhoPadrao(Layout.Fonte);
    rd.SetTamanhoQteColunas(Layout.Colunas);
    rd.SetTamanhoQteLinhas(Layout.Linhas);
    rd.SetTamanhoQteLPP(Layout.LPP);
    rd.SetUsaGerenciadorImpr(true);
    rd.Abrir();
    try {
        if (cabecalho->IsEmpty()) {
            rd.Abortar();
            return;
        }
        for (cabecalho->First(); !cabecalho->Eof(); cabecalho->Next())
            imprimePagina(Layout, rd, *cabecalho, *parcelas, *itens);
        EncerraImpressao(rd);
    } catch (...) {
        rd.Abortar();
        throw;
    }
    MarcaUsoInterno(SEQUENCIAL_NOTA_ENTRADA, Layout.Programa);
}

void ImprimePosicao(TRDprint& RDprint, const TPosicao& Posicao, const db::Dataset& Q)
{
    layout_nota_entrada::escreve(RDprint, Posicao, Q);
}

void ImprimeColunaItem(TRDprint& RDprint, int Linha, const TColunaItem& Coluna, const db::Dataset& Q)
{
    layout_nota_entrada::escreveItem(RDprint, Linha, Coluna, Q);
}

std::unique_ptr<db::Query> AbreConsultaNotaEntrada(const QString& Sql, double SEQUENCIAL_NOTA_ENTRADA)
{
    return layout_nota_entrada::abreConsulta(Sql, SEQUENCIAL_NOTA_ENTRADA);
}
