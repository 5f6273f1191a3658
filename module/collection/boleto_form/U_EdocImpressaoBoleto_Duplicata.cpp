#include "module/collection/boleto_form/U_EdocImpressaoBoleto_Duplicata.h"

#include "platform/report/Controls.h"
#include "platform/report/Report.h"
#include "platform/report/Units.h"

#include <QStringList>

namespace u_edocimpressaoboleto_duplicata {

using report::mmToUnits;

QString montaSQL()
{
    QStringList s;
    auto L = [&s](const char* linha) { s << QString::fromUtf8(linha); };
    L("SELECT /*PRG# 9070*/ E.RAZAO_SOCIAL EMPRESA, E.ENDERECO || ' ' || E.NUMERO ENDERECO_EMPRESA,");
    L("       E.BAIRRO BAIRRO_EMPRESA,");
    L("       E.CIDADE || '-' || E.UF || '             ' || 'Fone ' || E.FONE CIDADE_FONE_EMPRESA,");
    L("       'Insc. CNPJ: ' || E.CGC || '             ' || 'Insc. Est.: ' || E.INSCRICAO_ESTADUAL"
      " CNPJ_INSC_EMPRESA,");
    L("       NS.NOTA_SAIDA NUMERO_FATURA, NS.VALOR_TOTAL VALOR_FATURA,");
    // A title related through the order alone is still its own bill: its
    // value, not the invoice's total.
    L("       TR.NUMERO_TITULO NUMERO_DUPLICATA, TR.VALOR VALOR_DUPLICATA,");
    L("       TR.DATA_EMISSAO, TR.DATA_VENCIMENTO, TR.DESCONTO, TR.DATA_DESCONTO,");
    L("       C.RAZAO_SOCIAL SACADO, C.ENDERECO || ' ' || C.NUMERO ENDERECO, C.CIDADE, C.UF, C.CEP,");
    L("       C.INSCRICAO_ESTADUAL, KORDA.FORMATA_CNPJ(C.CGC) CNPJ,");
    L("       '**' || KORDA.EXTENSO(TR.VALOR) || '**' VALOR_EXTENSO,");
    L("       NS.SEQUENCIAL_NOTA_SAIDA, TR.SEQUENCIAL_TITULO_RECEBER, E.LOGOTIPO,");
    L("       'Reconheço (cemos) a exatidão desta DUPLICATA DE VENDA MERCANTIL, na importância acima que "
      "pagarei à ' || E.RAZAO_SOCIAL || '., ou à sua ordem na praça e vencimento acima indicados.' MENSAGEM");
    L("  FROM KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER R");
    L("  JOIN KORDA_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER");
    L("  JOIN KORDA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = TR.ID_ESPECIE_COBRANCA");
    // Related to the invoice, or only to its sales order: a relation row
    // meets one of the two, so each title comes once per relation.
    L("  JOIN KORDA_MAT.NOTA_SAIDA NS ON (NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA"
      " OR (R.SEQUENCIAL_NOTA_SAIDA IS NULL AND NS.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO))");
    L("  JOIN KORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE");
    L("  JOIN KORDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = TR.CODIGO_EMPRESA");
    L(" WHERE NS.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 8)");
    L("   AND TR.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM KORDA.EMPRESAS_PERMITIDAS EP)");
    L(" ORDER BY SACADO, NUMERO_FATURA, DATA_VENCIMENTO");
    return s.join(u'\n');
}

// Places one copy of the bill, `topo` millimetres down the band.
class Via {
public:
    Via(report::Band& band, double topo, const QString& sufixo)
        : m_band(band)
        , m_topo(topo)
        , m_sufixo(sufixo)
    {
    }

    void quadro(double x, double y, double w, double h)
    {
        auto& r = m_band.add<report::ShapeControl>(nome(), rect(x, y, w, h));
        r.penWidth = 1;
    }
    void linhaH(double x, double y, double w)
    {
        auto& l = m_band.add<report::ShapeControl>(nome(), rect(x, y - 0.5, w, 1));
        l.shape = report::ShapeKind::HorizontalLine;
        l.penWidth = 0.5;
    }
    void linhaV(double x, double y, double h)
    {
        auto& l = m_band.add<report::ShapeControl>(nome(), rect(x - 0.5, y, 1, h));
        l.shape = report::ShapeKind::VerticalLine;
        l.penWidth = 0.5;
    }
    report::Label& texto(const QString& t, double x, double y, double w, double h, double pontos,
                         report::Alignment a = report::Alignment::Left, bool negrito = false,
                         bool italico = false)
    {
        auto& l = m_band.add<report::Label>(nome(), rect(x, y, w, h));
        l.text = t;
        l.font = fonte(pontos, negrito, italico);
        l.alignment = a;
        return l;
    }
    report::DataText& campo(const char* f, double x, double y, double w, double h, double pontos,
                            report::Alignment a = report::Alignment::Left, bool negrito = false,
                            bool italico = false, const QString& mascara = {})
    {
        auto& d = m_band.add<report::DataText>(nome(), rect(x, y, w, h));
        d.field = QString::fromLatin1(f);
        d.font = fonte(pontos, negrito, italico);
        d.alignment = a;
        d.mask = mascara;
        return d;
    }
    void imagem(const char* f, double x, double y, double w, double h)
    {
        auto& i = m_band.add<report::ImageControl>(nome(), rect(x, y, w, h));
        i.field = QString::fromLatin1(f);
        i.mode = report::ImageMode::Stretch;
    }

private:
    static QFont fonte(double pontos, bool negrito, bool italico)
    {
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(pontos);
        f.setBold(negrito);
        f.setItalic(italico);
        return f;
    }
    QRectF rect(double x, double y, double w, double h) const
    {
        return {mmToUnits(x), mmToUnits(m_topo + y), mmToUnits(w), mmToUnits(h)};
    }
    QString nome() { return QStringLiteral("Duplicata%1_%2").arg(m_sufixo).arg(++m_contador); }

    report::Band& m_band;
    double m_topo;
    QString m_sufixo;
    int m_contador = 0;
};

void monta(Via& v, const QString& marca, bool quadroExterno, double desvioQuadro)
{
    using A = report::Alignment;
    const QString valores = QStringLiteral("#,0.00;-#,0.00");
    const QString datas = QStringLiteral("dd/mm/yyyy");
    if (quadroExterno)
        v.quadro(0.0, 0.5 + desvioQuadro, 197.3, 133.6);
    v.quadro(0.8, 1.6, 54.8, 31.0);
    v.imagem("LOGOTIPO", 2.1, 3.2, 51.9, 28.0);
    v.quadro(56.1, 1.6, 140.5, 23.5);
    v.campo("EMPRESA", 61.4, 3.4, 129.9, 6.1, 12, A::Center, true, true);
    v.campo("ENDERECO_EMPRESA", 61.4, 10.1, 129.9, 4.5, 10, A::Center, false, true);
    v.campo("CIDADE_FONE_EMPRESA", 61.4, 15.1, 129.9, 4.0, 10, A::Center, false, true);
    v.campo("CNPJ_INSC_EMPRESA", 61.4, 19.6, 129.9, 4.0, 10, A::Center, false, true);
    v.quadro(56.1, 25.7, 140.5, 6.9);
    v.texto(QStringLiteral("DATA DE EMISSÃO:"), 61.4, 27.0, 33.6, 4.2, 10, A::Left, true);
    v.campo("DATA_EMISSAO", 96.3, 27.0, 59.3, 4.2, 12, A::Right, true, false, datas);

    // The bill table.
    v.quadro(0.8, 33.1, 129.4, 18.3);
    v.quadro(0.8, 33.1, 45.8, 6.1);
    v.quadro(46.3, 33.1, 45.5, 6.1);
    v.quadro(91.5, 33.1, 38.6, 9.8);
    v.quadro(130.7, 33.1, 65.9, 25.4);
    v.texto(QStringLiteral("F A T U R A"), 14.3, 34.1, 19.1, 4.2, 10, A::Center, true);
    v.texto(QStringLiteral("D U P L I C A T A"), 54.5, 34.1, 27.8, 4.2, 10, A::Center, true);
    v.texto(QStringLiteral("Para uso da Instituição Financeira"), 136.3, 34.1, 52.9, 4.0, 10);
    v.texto(QStringLiteral("VENCIMENTO"), 98.7, 35.5, 23.5, 4.2, 10, A::Left, true);
    const struct {
        const char16_t* cabeca;
        const char* campo;
        double x, w;
        bool valor;
    } colunas[] = {{u"Valor R$", "VALOR_FATURA", 1.6, 22.0, true},
                   {u"Número", "NUMERO_FATURA", 24.3, 21.7, false},
                   {u"Valor R$", "VALOR_DUPLICATA", 46.8, 21.7, true},
                   {u"N° Ordem", "NUMERO_DUPLICATA", 69.3, 22.0, false}};
    for (const auto& c : colunas) {
        v.texto(QString::fromUtf16(c.cabeca), c.x, 39.7, c.w, 4.0, 10, A::Center);
        v.campo(c.campo, c.x, 45.8, c.w, 4.0, 10, A::Center, false, false, c.valor ? valores : QString());
    }
    v.linhaH(0.8, 44.6, 90.7);
    for (double x : {24.0, 46.3, 69.0})
        v.linhaV(x, 39.2, 12.2);
    v.quadro(91.5, 42.6, 38.6, 8.7);
    v.campo("DATA_VENCIMENTO", 92.1, 45.8, 37.6, 4.0, 11, A::Center, true, false, datas);
    v.quadro(0.8, 51.1, 129.4, 7.4);
    v.texto(QStringLiteral("Desconto de "), 1.9, 53.7, 20.6, 4.0, 10);
    v.campo("DESCONTO", 23.5, 53.7, 53.7, 4.0, 10);
    v.texto(QStringLiteral("até"), 78.3, 53.7, 4.8, 4.0, 10);
    v.campo("DATA_DESCONTO", 83.6, 53.7, 30.4, 4.0, 10, A::Left, false, false, datas);

    // The payer.
    v.quadro(0.8, 59.3, 195.8, 24.1);
    v.linhaV(0.8 + 25.9, 59.3, 24.1);
    for (double y : {64.3, 69.0, 73.8, 78.5})
        v.linhaH(0.8, y, 195.8);
    v.texto(QStringLiteral("Nome Sacado:"), 1.6, 59.8, 23.3, 4.0, 10, A::Right);
    v.campo("SACADO", 27.3, 59.8, 167.7, 4.0, 10, A::Left, true);
    v.texto(QStringLiteral("Endereço:"), 9.0, 64.6, 15.9, 4.0, 10, A::Right);
    v.campo("ENDERECO", 27.3, 64.6, 167.7, 4.0, 10, A::Left, true);
    v.texto(QStringLiteral("Município:"), 9.0, 69.3, 15.9, 4.0, 10, A::Right);
    v.campo("CIDADE", 27.3, 69.3, 82.0, 4.0, 10, A::Left, true);
    v.texto(QStringLiteral("Estado:"), 112.4, 69.3, 11.9, 4.0, 10);
    v.campo("UF", 126.7, 69.3, 12.4, 4.0, 10, A::Left, true);
    v.texto(QStringLiteral("Cep:"), 149.8, 69.3, 7.4, 4.0, 10);
    v.campo("CEP", 161.1, 69.3, 31.2, 4.0, 10, A::Left, true);
    v.texto(QStringLiteral("Praça Pagto.:"), 3.7, 74.1, 21.2, 4.0, 10, A::Right);
    v.campo("CIDADE", 27.3, 74.1, 168.0, 4.0, 10, A::Left, true);
    v.texto(QStringLiteral("Insc. CNPJ N°:"), 1.3, 78.8, 23.5, 4.0, 10, A::Right);
    v.campo("CNPJ", 27.3, 78.8, 72.5, 4.0, 10, A::Left, true);
    v.texto(QStringLiteral("Inscr. Est. N°:"), 103.2, 78.8, 21.4, 4.0, 10, A::Right);
    v.campo("INSCRICAO_ESTADUAL", 127.0, 78.8, 68.3, 4.0, 10, A::Left, true);

    // The amount in words.
    v.quadro(0.8, 83.9, 195.8, 11.9);
    v.linhaV(0.8 + 34.1, 83.9, 11.9);
    v.texto(QStringLiteral("VALOR POR"), 6.6, 85.2, 20.9, 4.2, 10, A::Left, true);
    v.texto(QStringLiteral("EXTENSO"), 6.6, 90.0, 20.9, 4.2, 10, A::Left, true);
    v.campo("VALOR_EXTENSO", 36.5, 86.0, 157.7, 7.7, 10, A::Center).wordWrap = true;

    // The acceptance and the issuer.
    v.quadro(0.8, 96.3, 195.8, 21.2);
    v.campo("MENSAGEM", 1.6, 97.1, 193.9, 8.2, 10).wordWrap = true;
    v.texto(QStringLiteral("Em ______/_______/_______"), 4.0, 109.3, 46.6, 4.0, 10, A::Center);
    v.texto(QStringLiteral("Data do Aceite"), 4.0, 113.5, 46.6, 3.2, 8, A::Center);
    v.texto(QString(39, u'_'), 110.1, 109.3, 75.9, 4.0, 10, A::Center);
    v.texto(QStringLiteral("Assinatura do Sacado"), 110.1, 113.5, 75.9, 3.2, 8, A::Center);
    v.quadro(0.8, 118.0, 195.8, 15.6);
    v.campo("EMPRESA", 2.1, 118.8, 193.1, 5.0, 12, A::Center, true);
    v.texto(QString(72, u'_'), 27.3, 125.7, 140.2, 4.0, 10, A::Center);
    v.texto(QStringLiteral("Assinatura do emitente"), 27.3, 129.9, 140.2, 3.2, 8, A::Center);
    v.texto(marca, 190.2, 130.4, 5.8, 2.6, 6, A::Left, true);
}

} // namespace u_edocimpressaoboleto_duplicata

QString SQLDuplicata()
{
    return u_edocimpressaoboleto_duplicata::montaSQL();
}

void MontaRelatorioDuplicata(report::Report& Relatorio)
{
    namespace d = u_edocimpressaoboleto_duplicata;
    using report::mmToUnits;
    Relatorio.name = QStringLiteral("ppRpDuplicata");
    Relatorio.title = QStringLiteral("Duplicata");
    Relatorio.page.paper = QPageSize::A4;
    Relatorio.page.orientation = report::Orientation::Portrait;
    Relatorio.page.leftMargin = Relatorio.page.rightMargin = mmToUnits(6.35);
    Relatorio.page.topMargin = Relatorio.page.bottomMargin = mmToUnits(6.35);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(10);
    Relatorio.font = arial;
    report::Band& banda =
        Relatorio.addBand(report::BandType::Detail, QStringLiteral("ppDetailBand1"), mmToUnits(278.9));
    // The second copy lies 140.2 mm lower; its outer frame 140.5 mm.
    d::Via primeira(banda, 0, QStringLiteral("A"));
    d::monta(primeira, QStringLiteral("1ª Via"), true, 0);
    d::Via segunda(banda, 140.2, QStringLiteral("B"));
    d::monta(segunda, QStringLiteral("2ª Via"), true, 0.3);
}
