#pragma once

#include <QString>
#include <QStringList>

// Small supplier documents written for these tests: one NF-e 4.00 or CT-e
// 4.00 with only the elements the mapping reads.
namespace documentos {

inline const QString kEmitente = QStringLiteral("22222222000122");
inline const QString kEmpresa = QStringLiteral("11111111000111");

struct Item {
    QString cProd = QStringLiteral("P-1");
    QString xProd = QStringLiteral("Parafuso sextavado");
    QString CFOP = QStringLiteral("5102");
    QString uCom = QStringLiteral("UN");
    QString qCom = QStringLiteral("2.0000");
    QString vProd = QStringLiteral("100.00");
    QString icms = QStringLiteral("<ICMS00><orig>0</orig><CST>00</CST><vBC>100.00</vBC><pICMS>12.00</pICMS>"
                                  "<vICMS>12.00</vICMS></ICMS00>");
    QString ipi; // the IPI element's content; empty: no IPI group
    QString pis = QStringLiteral("<PISNT><CST>07</CST></PISNT>");
    QString cofins = QStringLiteral("<COFINSNT><CST>07</CST></COFINSNT>");
};

// The value of the first `tag` element in an item's tax text, 0 when none.
inline double ValorDe(const QString& texto, const QString& tag)
{
    const QString abre = QLatin1Char('<') + tag + QLatin1Char('>');
    const qsizetype inicio = texto.indexOf(abre);
    if (inicio < 0)
        return 0;
    const qsizetype de = inicio + abre.size();
    return texto.mid(de, texto.indexOf(QLatin1Char('<'), de) - de).toDouble();
}

// `vNF` empty: the total the items add up to (products, ST, IPI).
inline QString NFe(const QList<Item>& itens, const QString& cobr = {}, const QString& vNF = {},
                   const QString& destinatario = kEmpresa)
{
    QString dets;
    int n = 0;
    double soma = 0, total = 0;
    for (const Item& i : itens) {
        soma += i.vProd.toDouble();
        total += i.vProd.toDouble() + ValorDe(i.icms, QStringLiteral("vICMSST")) +
                 ValorDe(i.icms, QStringLiteral("vFCPST")) + ValorDe(i.ipi, QStringLiteral("vIPI"));
        dets += QStringLiteral("<det nItem=\"%1\"><prod><cProd>%2</cProd><xProd>%3</xProd><CFOP>%4</CFOP>"
                               "<uCom>%5</uCom><qCom>%6</qCom><vUnCom>50.00</vUnCom><vProd>%7</vProd></prod>"
                               "<imposto><ICMS>%8</ICMS>")
                    .arg(++n)
                    .arg(i.cProd, i.xProd, i.CFOP, i.uCom, i.qCom, i.vProd, i.icms);
        if (!i.ipi.isEmpty())
            dets += QStringLiteral("<IPI>") + i.ipi + QStringLiteral("</IPI>");
        dets += QStringLiteral("<PIS>") + i.pis + QStringLiteral("</PIS><COFINS>") + i.cofins +
                QStringLiteral("</COFINS></imposto></det>");
    }
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe><infNFe "
               "versao=\"4.00\" "
               "Id=\"NFe35251122222222000122550010000123451000012345\">"
               "<ide><mod>55</mod><serie>1</serie><nNF>12345</nNF><dhEmi>2025-11-03T10:00:00-03:00</dhEmi></"
               "ide>"
               "<emit><CNPJ>%1</CNPJ><xNome>Fornecedor</xNome></emit><dest><CNPJ>%2</CNPJ></dest>%3"
               "<total><ICMSTot><vProd>%6</vProd><vFrete>0.00</vFrete><vDesc>0.00</vDesc><vIPI>0.00</"
               "vIPI>"
               "<vST>0.00</vST><vOutro>0.00</vOutro><vNF>%4</vNF></ICMSTot></total>"
               "<transp><vol><esp>CAIXA</esp><pesoL>1.000</pesoL><pesoB>1.100</pesoB></vol>"
               "<vol><esp>FARDO</esp><pesoL>2.000</pesoL><pesoB>2.200</pesoB></vol>"
               "<vol><esp>PALETE</esp><pesoL>3.000</pesoL><pesoB>3.300</pesoB></vol></transp>"
               "<cobr>%5</cobr></infNFe></NFe></nfeProc>")
        .arg(kEmitente, destinatario, dets, vNF.isEmpty() ? QString::number(total, 'f', 2) : vNF, cobr,
             QString::number(soma, 'f', 2));
}

inline QString Dup(const QString& numero, const QString& vencimento, const QString& valor)
{
    return QStringLiteral("<dup><nDup>%1</nDup><dVenc>%2</dVenc><vDup>%3</vDup></dup>")
        .arg(numero, vencimento, valor);
}

inline QString CTe(const QString& cobr = {}, const QString& vTPrest = QStringLiteral("100.01"),
                   const QString& id = QStringLiteral("CTe35251122222222000122570010000003211000003217"),
                   const QString& infDoc = {})
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<cteProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/cte\"><CTe><infCte "
               "versao=\"4.00\" "
               "Id=\"%1\"><ide><CFOP>5353</CFOP><serie>1</serie><nCT>321</nCT>"
               "<dhEmi>2025-11-03T10:00:00-03:00</dhEmi><cMunIni>4314902</cMunIni><cMunFim>3550308</"
               "cMunFim></ide>"
               "<emit><CNPJ>%2</CNPJ></emit><dest><CNPJ>%3</CNPJ></dest>"
               "<vPrest><vTPrest>%4</vTPrest><Comp><xNome>FRETE</xNome><vComp>%4</vComp></Comp></vPrest>"
               "<imp><ICMS><ICMS00><CST>00</CST><vBC>%4</vBC><pICMS>12.00</pICMS><vICMS>12.00</vICMS></"
               "ICMS00>"
               "</ICMS></imp><infCTeNorm><infDoc>%5</infDoc><cobr>%6</cobr></infCTeNorm></infCte></CTe></"
               "cteProc>")
        .arg(id, kEmitente, kEmpresa, vTPrest, infDoc, cobr);
}

} // namespace documentos
