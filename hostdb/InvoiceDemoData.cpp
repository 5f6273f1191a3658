#include "hostdb/InvoiceDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/InvoiceRoutines.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"

#include <QDate>
#include <QStringList>

namespace hostdb {

namespace {

// A 44-digit NF-e key whose check digit (modulo 11, weights 2..9) is right.
QString chave(int uf, const QString& aamm, const QString& cnpj, int modelo, int serie, int numero)
{
    QString k = QString::number(uf).rightJustified(2, u'0') + aamm + cnpj.rightJustified(14, u'0') +
                QString::number(modelo).rightJustified(2, u'0') +
                QString::number(serie).rightJustified(3, u'0') +
                QString::number(numero).rightJustified(9, u'0') + u"1" +
                QString::number(numero * 7).rightJustified(8, u'0').right(8);
    int soma = 0, peso = 2;
    for (qsizetype i = k.size() - 1; i >= 0; --i) {
        soma += k[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return k + QString::number(resto < 2 ? 0 : 11 - resto);
}

struct Nota {
    int empresa, fornecedor, cliente, numero;
    const char* serie;
    const char* especie;
    int diasAtras;
    double total;
    const char* situacao;
    const char* origem;
    int categoria, modelo;
    bool comChave, baixada;
};

} // namespace

int codigoUfDemo(const QString& uf)
{
    static const std::pair<const char*, int> codigos[] = {{"MS", 50}, {"SP", 35}, {"PR", 41}, {"GO", 52}};
    for (const auto& [sigla, codigo] : codigos)
        if (uf == QLatin1StringView(sigla))
            return codigo;
    return 50;
}

void fillInvoiceDemoData(db::Database& d)
{
    run(d, "INSERT INTO KORDA.CONFIG_KORDA (ATIVA_NOTA_ENTRADA_UNIFICADA, CODIGO_PAIS_EMPRESA, "
           "CALCULO_FATURAMENTO) "
           "SELECT 1, 55, 1 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM KORDA.CONFIG_KORDA)");
    run(d, "INSERT INTO KORDA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, NOME) VALUES (1, 55, 'BRASIL')");
    run(d, "INSERT INTO KORDA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, NOME) VALUES (2, 5860, 'PARAGUAI')");
    run(d, "INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE, ID_PAIS) "
           "SELECT 1, 'KORDA ALIMENTOS LTDA', '11.222.333/0001-81', 'MS', 'CAMPO GRANDE', 1 FROM DUAL "
           "WHERE NOT EXISTS (SELECT 1 FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1)");
    // A company another filler put in keeps its row, but the invoice list
    // joins its country: one without a country row is Brazilian here.
    run(d, "UPDATE KORDA_FIS.EMPRESA SET ID_PAIS = 1 WHERE CODIGO_EMPRESA = 1 AND NOT EXISTS "
           "(SELECT 1 FROM KORDA_FIS.PAIS P, KORDA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = 1 "
           "AND P.ID_PAIS = E.ID_PAIS)");
    run(d, "INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE, ID_PAIS) "
           "VALUES (2, 'KORDA FRIGORIFICO FILIAL DOURADOS', '11.222.333/0002-62', 'MS', 'DOURADOS', 1)");
    for (const char* user : {"DEMO", "KORDA"})
        for (int empresa : {1, 2}) {
            db::Params p;
            p.CreateParam(QStringLiteral("U")).SetAsString(QString::fromUtf8(user));
            p.CreateParam(QStringLiteral("E")).SetAsInteger(empresa);
            d.Execute(
                QStringLiteral("INSERT INTO KORDA.EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, :E)"),
                p);
        }
    run(d, "INSERT INTO KORDA_MAT.ESTADO (UF, NOME, CODIGO_ORGAO_SEFAZ) VALUES ('MS', 'MATO GROSSO DO SUL', "
           "50)");
    run(d, "INSERT INTO KORDA_MAT.ESTADO (UF, NOME, CODIGO_ORGAO_SEFAZ) VALUES ('SP', 'SAO PAULO', 35)");
    run(d, "INSERT INTO KORDA_MAT.ESTADO (UF, NOME, CODIGO_ORGAO_SEFAZ) VALUES ('PR', 'PARANA', 41)");
    run(d, "INSERT INTO KORDA_MAT.ESTADO (UF, NOME, CODIGO_ORGAO_SEFAZ) VALUES ('GO', 'GOIAS', 52)");
    run(d, "INSERT INTO KORDA_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (1, 'REAL')");
    run(d, "INSERT INTO KORDA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (5002704, 'CAMPO GRANDE', 'MS')");
    run(d, "INSERT INTO KORDA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (3550308, 'SAO PAULO', 'SP')");

    // Suppliers and clients, each with its entity (ids from 9001 so other fillers keep theirs).
    struct Parceiro {
        int codigo;
        const char* nome;
        const char* cgc;
        const char* uf;
        int ativa;
    };
    const Parceiro fornecedores[] = {
        {101, "FRIGOSUL CARNES E DERIVADOS LTDA", "04.252.011/0001-10", "MS", 1},
        {102, "EMBALAGENS PANTANAL S/A", "60.746.948/0001-12", "SP", 1},
        {103, "TRANSPORTES D'AVILA LTDA", "33.000.167/0001-01", "PR", 1},
        {104, "AGROPECUARIA BOA VISTA LTDA", "02.558.157/0001-62", "GO", 1},
        {105, "QUIMICA INDUSTRIAL PARANA LTDA", "76.535.764/0001-43", "PR", 0},
    };
    for (const Parceiro& f : fornecedores) {
        db::Params p;
        p.CreateParam(QStringLiteral("ID")).SetAsInteger(9000 + f.codigo);
        p.CreateParam(QStringLiteral("CODIGO")).SetAsInteger(f.codigo);
        p.CreateParam(QStringLiteral("NOME")).SetAsString(QString::fromUtf8(f.nome));
        p.CreateParam(QStringLiteral("CGC")).SetAsString(QString::fromUtf8(f.cgc));
        p.CreateParam(QStringLiteral("UF")).SetAsString(QString::fromUtf8(f.uf));
        p.CreateParam(QStringLiteral("ATIVA")).SetAsInteger(f.ativa);
        d.Execute(
            QStringLiteral(
                "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, UF, "
                "FORNECEDOR, ATIVA, TIPO_ENTIDADE) VALUES (:ID, :CODIGO, :NOME, :CGC, :UF, 1, :ATIVA, 'J')"),
            p);
        d.Execute(QStringLiteral(
                      "INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, SITUACAO, "
                      "ID_ENTIDADE) VALUES (:CODIGO, :NOME, KORDA.SO_NUMERO(:CGC), :UF, "
                      "DECODE(:ATIVA, 1, 'A', 'I'), :ID)"),
                  p);
    }
    run(d, "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, UF, ATIVA, "
           "TIPO_ENTIDADE, ENDERECO, NUMERO, BAIRRO, CIDADE, CEP) "
           "VALUES (9201, 201, 'SUPERMERCADO CENTRAL LTDA', '45.543.915/0001-81', 'MS', 1, 'J', "
           "'AV. AFONSO PENA', '3200', 'CENTRO', 'CAMPO GRANDE', '79002074')");
    run(d,
        "INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE, ENDERECO, "
        "NUMERO, BAIRRO, CIDADE, CEP) "
        "VALUES (201, 'SUPERMERCADO CENTRAL', 'SUPERMERCADO CENTRAL LTDA', '45543915000181', 'MS', 9201, "
        "'AV. AFONSO PENA', '3200', 'CENTRO', 'CAMPO GRANDE', '79002-074')");
    run(d, "INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) "
           "VALUES (1, 'TRANSPORTES D''AVILA LTDA', 9103)");

    run(d,
        "INSERT INTO KORDA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) "
        "VALUES (1, '55', 'NOTA FISCAL ELETRONICA', 1)");
    run(d,
        "INSERT INTO KORDA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) "
        "VALUES (2, '01', 'NOTA FISCAL MODELO 1/1A', 0)");
    run(d,
        "INSERT INTO KORDA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) "
        "VALUES (3, '57', 'CONHECIMENTO DE TRANSPORTE ELETRONICO', 1)");
    run(d, "INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, "
           "DEVOLUCAO, ID_MODELO_DOCUMENTO_EFD) VALUES (1, 'COMPRA DE MATERIA-PRIMA', 1, 0, 1)");
    run(d, "INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, "
           "DEVOLUCAO, ID_MODELO_DOCUMENTO_EFD) VALUES (2, 'COMPRA DE MATERIAL DE USO E CONSUMO', 1, 0, 2)");
    run(d, "INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, "
           "DEVOLUCAO, IMPRIME_NOTA_DEVOLUCAO, ID_MODELO_DOCUMENTO_EFD) VALUES (3, 'DEVOLUCAO DE VENDA', 1, "
           "1, 1, 1)");
    run(d, "INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, "
           "DEVOLUCAO, FRETE, ID_MODELO_DOCUMENTO_EFD) VALUES (4, 'FRETE SOBRE COMPRAS', 1, 0, 1, 3)");
    for (int empresa : {1, 2}) {
        db::Params p;
        p.CreateParam(QStringLiteral("E")).SetAsInteger(empresa);
        d.Execute(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_ENTRADA_PARAMETROS (CODIGO_EMPRESA, "
                                 "UTILIZA_CONSOLE_DIVERGENCIA) VALUES (:E, 1)"),
                  p);
        d.Execute(
            QStringLiteral("INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA, FLUXO_ENTRADA, UTILIZA_NFE, "
                           "IDENTIFICACAO_AMBIENTE_NFE, TIPO_EMISSOR, ATIVAR_INTEGRACAO_MULTI_CTE) "
                           "VALUES (:E, 'NE', 1, 2, 0, 0)"),
            p);
    }

    // Invoices in every situation and origin, entered within the last 60 days.
    const Nota notas[] = {
        {1, 101, 0, 1520, "1", "NFE", 2, 18450.75, "A", "M", 1, 1, true, false},
        {1, 102, 0, 88231, "2", "NFE", 5, 3120.00, "A", "M", 1, 1, true, false},
        {1, 104, 0, 402, "1", "NFE", 9, 96500.10, "D", "M", 1, 1, true, false},
        {1, 101, 0, 1533, "1", "NFE", 12, 22010.00, "V", "M", 1, 1, true, false},
        {1, 102, 0, 88300, "2", "NFE", 15, 1450.35, "O", "A", 1, 1, true, false},
        {1, 104, 0, 415, "1", "NFE", 18, 71200.00, "L", "A", 1, 1, true, false},
        {1, 101, 0, 1490, "1", "NFE", 25, 15999.90, "F", "M", 1, 1, true, false},
        {1, 102, 0, 87990, "2", "NF", 28, 980.00, "F", "M", 2, 2, false, false},
        {1, 103, 0, 7781, "1", "CTE", 30, 2300.00, "F", "R", 4, 3, true, false},
        {1, 104, 0, 380, "1", "NFE", 33, 45000.00, "D", "M", 1, 1, true, true},
        {1, 101, 0, 1470, "1", "NFE", 40, 8750.00, "C", "M", 1, 1, true, false},
        {1, 102, 0, 87700, "2", "NFE", 44, 610.20, "R", "M", 1, 1, true, false},
        {1, 0, 201, 5012, "1", "NFE", 7, 4300.00, "A", "D", 3, 1, true, false},
        {1, 0, 201, 4980, "1", "NFE", 35, 1200.00, "F", "D", 3, 1, true, false},
        {2, 101, 0, 1601, "1", "NFE", 3, 31000.00, "A", "M", 1, 1, true, false},
        {2, 104, 0, 431, "1", "NFE", 20, 58800.00, "V", "M", 1, 1, true, false},
        {2, 103, 0, 7802, "1", "CTE", 50, 1750.00, "F", "R", 4, 3, true, false},
    };
    const Parceiro* porCodigo[1000] = {};
    for (const Parceiro& f : fornecedores)
        porCodigo[f.codigo] = &f;
    for (const Nota& n : notas) {
        db::Params p;
        p.CreateParam(QStringLiteral("EMPRESA")).SetAsInteger(n.empresa);
        p.CreateParam(QStringLiteral("FORNECEDOR"))
            .SetValue(n.fornecedor ? rtl::Variant(n.fornecedor) : rtl::Variant());
        p.CreateParam(QStringLiteral("CLIENTE"))
            .SetValue(n.cliente ? rtl::Variant(n.cliente) : rtl::Variant());
        p.CreateParam(QStringLiteral("NUMERO")).SetAsInteger(n.numero);
        p.CreateParam(QStringLiteral("SERIE")).SetAsString(QString::fromUtf8(n.serie));
        p.CreateParam(QStringLiteral("ESPECIE")).SetAsString(QString::fromUtf8(n.especie));
        p.CreateParam(QStringLiteral("DIAS")).SetAsInteger(n.diasAtras);
        p.CreateParam(QStringLiteral("TOTAL")).SetAsFloat(n.total);
        p.CreateParam(QStringLiteral("SITUACAO")).SetAsString(QString::fromUtf8(n.situacao));
        p.CreateParam(QStringLiteral("ORIGEM")).SetAsString(QString::fromUtf8(n.origem));
        p.CreateParam(QStringLiteral("CATEGORIA")).SetAsInteger(n.categoria);
        p.CreateParam(QStringLiteral("MODELO")).SetAsInteger(n.modelo);
        const QString cnpj =
            n.fornecedor
                ? QString::fromUtf8(porCodigo[n.fornecedor]->cgc).remove(u'.').remove(u'/').remove(u'-')
                : QStringLiteral("45543915000181");
        const int modelo = n.modelo == 3 ? 57 : 55;
        // The key of the issuer's state and of the month the invoice was issued,
        // so that the header check finds it agrees.
        const QString uf =
            n.fornecedor ? QString::fromUtf8(porCodigo[n.fornecedor]->uf) : QStringLiteral("MS");
        const QString emissao =
            QDate::currentDate().addDays(-n.diasAtras - 1).toString(QStringLiteral("yyMM"));
        p.CreateParam(QStringLiteral("CHAVE"))
            .SetValue(n.comChave ? rtl::Variant(chave(codigoUfDemo(uf), emissao, cnpj, modelo,
                                                      QString::fromUtf8(n.serie).toInt(), n.numero))
                                 : rtl::Variant());
        p.CreateParam(QStringLiteral("IMPORTADA")).SetAsInteger(QString::fromUtf8(n.origem) == u"A" ? 1 : 0);
        p.CreateParam(QStringLiteral("BAIXADA")).SetAsInteger(n.baixada ? 1 : 0);
        d.Execute(
            QStringLiteral(
                "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, "
                "CODIGO_FORNECEDOR,\n"
                "  CODIGO_CLIENTE, NOTA_ENTRADA, SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, "
                "TOTAL_PRODUTOS,\n"
                "  VALOR_TOTAL, SENHA, CONFERIDA, SITUACAO, ORIGEM, SEQUENCIAL_CATEGORIA_ENTRADA,\n"
                "  ID_MODELO_DOCUMENTO_EFD, CHAVE_ACESSO_NFE, IMPORTADA, TIPO_FRETE, CODIGO_INDICE,\n"
                "  TIPO_DOCUMENTOS_RELACIONADOS, USUARIO_BAIXA_DIVERGENCIA, DATA_BAIXA_DIVERGENCIA)\n"
                "VALUES (KORDA_MAT.SQ_NOTA_ENTRADA.NEXTVAL, :EMPRESA, :FORNECEDOR, :CLIENTE, :NUMERO, "
                ":SERIE,\n"
                "  :ESPECIE, TRUNC(SYSDATE) - :DIAS - 1, TRUNC(SYSDATE) - :DIAS, :TOTAL, :TOTAL,\n"
                "  KORDA_MAT.SQ_SENHA_NOTA.NEXTVAL, 'N', :SITUACAO, :ORIGEM, :CATEGORIA, :MODELO, :CHAVE,\n"
                "  :IMPORTADA, 'C', 1, 'NE', DECODE(:BAIXADA, 1, 'DEMO', NULL),\n"
                "  DECODE(:BAIXADA, 1, TRUNC(SYSDATE) - :DIAS + 2, NULL))"),
            p);
    }
    // A purchase order delivered on the first invoice (its delete is refused).
    run(d, "INSERT INTO KORDA_MAT.ORDEM_COMPRA (NUMERO_ORDEM_COMPRA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
           "DATA_EMISSAO) "
           "VALUES (5001, 1, 101, TRUNC(SYSDATE) - 10)");
    run(d, "INSERT INTO KORDA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, NUMERO_ORDEM_COMPRA, "
           "SEQUENCIAL_NOTA_ENTRADA, QUANTIDADE) VALUES (1, 5001, 1, 12000)");
    run(d, "INSERT INTO KORDA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO, "
           "DATA_EVENTO) "
           "SELECT 1, CHAVE_ACESSO_NFE, 'CO', TRUNC(SYSDATE) - 1 FROM KORDA_MAT.NOTA_ENTRADA "
           "WHERE SEQUENCIAL_NOTA_ENTRADA = 1");

    // The intake tabs: documents downloaded for company 1 (one already
    // entered, as invoice 1) and one for company 2; a Deruv UVa batch with a
    // CT-e still to enter and one entered as invoice 9.
    run(d, "INSERT INTO KORDA_FIS.MDE_CONSULTARETORNO (ID_MDECONSULTARETORNO, CODIGO_EMPRESA, CHAVE, NNF, "
           "SERIE, "
           "CNPJ_EMITENTE, NOME_EMITENTE, DATA_EMISSAO, VALOR_TOTAL, SITUACAO_NFE, TIPO_CONSULTA) "
           "SELECT 1, 1, CHAVE_ACESSO_NFE, NOTA_ENTRADA, SERIE, '04252011000110', "
           "'FRIGOSUL CARNES E DERIVADOS LTDA', DATA_EMISSAO, VALOR_TOTAL, '1', 'NFE' "
           "FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 1");
    const struct {
        int id, empresa, numero;
        const char *cnpj, *nome;
        int dias;
        double valor;
    } documentos[] = {
        {2, 1, 1541, "04252011000110", "FRIGOSUL CARNES E DERIVADOS LTDA", 0, 12890.40},
        {3, 1, 88412, "60746948000112", "EMBALAGENS PANTANAL S/A", 0, 2210.00},
        {4, 1, 9120, "45543915000181", "SUPERMERCADO CENTRAL LTDA", 0, 730.15},
        {5, 2, 455, "02558157000162", "AGROPECUARIA BOA VISTA LTDA", 0, 40100.00},
    };
    for (const auto& m : documentos) {
        db::Params p;
        p.CreateParam(QStringLiteral("ID")).SetAsInteger(m.id);
        p.CreateParam(QStringLiteral("EMPRESA")).SetAsInteger(m.empresa);
        p.CreateParam(QStringLiteral("NUMERO")).SetAsInteger(m.numero);
        p.CreateParam(QStringLiteral("CNPJ")).SetAsString(QString::fromUtf8(m.cnpj));
        p.CreateParam(QStringLiteral("NOME")).SetAsString(QString::fromUtf8(m.nome));
        p.CreateParam(QStringLiteral("DIAS")).SetAsInteger(m.dias);
        p.CreateParam(QStringLiteral("VALOR")).SetAsFloat(m.valor);
        p.CreateParam(QStringLiteral("CHAVE"))
            .SetAsString(chave(50, QStringLiteral("2612"), QString::fromUtf8(m.cnpj), 55, 1, m.numero));
        d.Execute(
            QStringLiteral("INSERT INTO KORDA_FIS.MDE_CONSULTARETORNO (ID_MDECONSULTARETORNO, "
                           "CODIGO_EMPRESA, CHAVE, NNF, SERIE, CNPJ_EMITENTE, NOME_EMITENTE, DATA_EMISSAO, "
                           "VALOR_TOTAL, SITUACAO_NFE, TIPO_CONSULTA) VALUES (:ID, :EMPRESA, :CHAVE, "
                           ":NUMERO, '1', :CNPJ, :NOME, TRUNC(SYSDATE) - :DIAS, :VALOR, '1', 'NFE')"),
            p);
    }
    run(d, "UPDATE KORDA_VEN.PARAMETROS SET ATIVAR_INTEGRACAO_MULTI_CTE = 1 WHERE CODIGO_EMPRESA = 1");
    // Deruv UVa: the CT-e of a load already entered as invoice 9, one still to
    // enter (its XML received from the integration) and a complementary CT-e
    // whose import lacks its category (its retrieval row is kept off the
    // intake list: it is imported here); the automatic import books freight
    // to account 310.
    run(d, "UPDATE KORDA_VEN.PARAMETROS SET MULTICTE_CATEGORIA = 1, MULTICTE_COMP_CATEGORIA = NULL, "
           "MULTICTE_CONTA_CONTABIL = 310 WHERE CODIGO_EMPRESA = 1");
    run(d,
        "INSERT INTO KORDA_VEN.ITEM_MULTICTE (ID_ITEM_MULTICTE, PROTOCOLO_INTEGRACAO, CTE_NUMERO, CTE_SERIE, "
        "CTE_CHAVE_ACESSO, CTE_DATA_EMISSAO, CTE_SITUACAO, CTE_FINALIZADO, SEQUENCIAL_ROMANEIO) "
        "SELECT 1, 70001, NOTA_ENTRADA, SERIE, CHAVE_ACESSO_NFE, TRUNC(SYSDATE), 'A', 0, 501 "
        "FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9");
    const QString pendente = chave(50, QStringLiteral("2612"), QStringLiteral("33000167000101"), 57, 1, 7790);
    const QString complementar =
        chave(50, QStringLiteral("2612"), QStringLiteral("33000167000101"), 57, 1, 7791);
    const auto cte = [](const QString& k, int numero) {
        return QStringLiteral(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                   "<cteProc versao=\"3.00\" xmlns=\"http://www.portalfiscal.inf.br/cte\"><CTe><infCte "
                   "versao=\"3.00\" Id=\"CTe%1\"><ide><CFOP>5353</CFOP><serie>1</serie><nCT>%2</nCT>"
                   "<dhEmi>2026-12-01T08:00:00-04:00</dhEmi><cMunIni>4106902</cMunIni><cMunFim>5002704</"
                   "cMunFim>"
                   "</ide><emit><CNPJ>33000167000101</CNPJ><xNome>TRANSPORTES D'AVILA LTDA</xNome></emit>"
                   "<dest><CNPJ>11222333000181</CNPJ></dest><vPrest><vTPrest>1980.00</vTPrest><Comp>"
                   "<xNome>FRETE "
                   "PESO</xNome><vComp>1980.00</vComp></Comp></vPrest><imp><ICMS><ICMS00><CST>00</CST>"
                   "<vBC>1980.00</vBC><pICMS>12.00</pICMS><vICMS>237.60</vICMS></ICMS00></ICMS></imp>"
                   "<infCTeNorm><infDoc/><cobr/></infCTeNorm></infCte></CTe><protCTe><infProt><chCTe>%1</"
                   "chCTe>"
                   "<cStat>100</cStat></infProt></protCTe></cteProc>")
            .arg(k)
            .arg(numero);
    };
    {
        db::Params p;
        p.CreateParam(QStringLiteral("CHAVE")).SetAsString(pendente);
        p.CreateParam(QStringLiteral("XML")).SetAsMemo(cte(pendente, 7790));
        d.Execute(QStringLiteral(
                      "INSERT INTO KORDA_VEN.ITEM_MULTICTE (ID_ITEM_MULTICTE, PROTOCOLO_INTEGRACAO, "
                      "CTE_NUMERO, CTE_SERIE, CTE_CHAVE_ACESSO, CTE_DATA_EMISSAO, CTE_SITUACAO, CTE_XML, "
                      "CTE_FINALIZADO, SEQUENCIAL_ROMANEIO) VALUES (2, 70002, 7790, '1', :CHAVE, "
                      "TRUNC(SYSDATE), 'A', :XML, 0, 502)"),
                  p);
    }
    {
        db::Params p;
        p.CreateParam(QStringLiteral("CHAVE")).SetAsString(complementar);
        p.CreateParam(QStringLiteral("XML")).SetAsMemo(cte(complementar, 7791));
        d.Execute(
            QStringLiteral("INSERT INTO KORDA_VEN.MULTICTE_COMPLEMENTAR (ID_MULTICTE_COMPLEMENTAR, "
                           "PROTOCOLO_INTEGRACAO, CTE_NUMERO, CTE_SERIE, CTE_CHAVE_ACESSO, CTE_DATA_EMISSAO, "
                           "CTE_SITUACAO, CTE_XML, CTE_FINALIZADO) VALUES (1, 70003, 7791, '1', :CHAVE, "
                           "TRUNC(SYSDATE), 'A', :XML, 0)"),
            p);
        d.Execute(
            QStringLiteral("INSERT INTO KORDA_FIS.MDE_CONSULTARETORNO (ID_MDECONSULTARETORNO, "
                           "CODIGO_EMPRESA, CHAVE, NNF, SERIE, CNPJ_EMITENTE, NOME_EMITENTE, DATA_EMISSAO, "
                           "DHEMI, SITUACAO_NFE, TIPO_CONSULTA, XML_DOWNLOAD, IGNORAR_IMPORTACAO) VALUES "
                           "(90, 1, :CHAVE, 7791, "
                           "'1', '33000167000101', 'TRANSPORTES D''AVILA LTDA', TRUNC(SYSDATE), "
                           "TRUNC(SYSDATE), 'AUTORIZADA', 'CTE', 'S', 1)"),
            p);
    }
}

void registerInvoiceDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerInvoiceRoutines();
    addDemoDataFiller(fillInvoiceDemoData);
}

} // namespace hostdb
