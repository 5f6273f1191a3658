/*
 * Gives the import tests a small in-memory database and a mapping engine working on it. SetUp
 * creates the database, attaches the library to its handle and inserts the master data; Carrega
 * then builds an engine, binds an XML document to it and loads it, and Categoria goes on with that
 * same engine as the user would. Texto and Numero read fields of the engine, so they need a
 * Carrega first. TearDown takes everything down in the reverse order.
 */
#pragma once

#include "DocumentosXml.h"

#include "hostdb/HostDb.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "module/xml_import/U_ImportacaoXml.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Params.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "platform/xml/Node.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

using namespace Qt::StringLiterals;

// A new schema with one company (SP), one supplier (RS, code 500, entity 10)
// whose product "P-1" is material 1001, two entry categories and the tax
// codes the documents use; the mapping engine is bound and loaded by Carrega.
class BancoDeParaTest : public ::testing::Test {
protected:
    // The database has to exist first, because both the library and the session user are attached
    // to its native handle; the inserts follow once both are in place.
    void SetUp() override
    {
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"), 100);
        Executa("INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) "
                "VALUES (1, 'Empresa', '11111111000111', 'SP')");
        // Entity and supplier are tied by ID_ENTIDADE 10 and carry the same tax number, so an
        // issuer with that number leads to entity 10 and supplier 500.
        Executa("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, UF, CPF_CNPJ, SIMPLES_NACIONAL) "
                "VALUES (10, 'Fornecedor Teste', 'RS', '22222222000122', 0)");
        Executa("INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE) "
                "VALUES (500, 'Fornecedor Teste', '22222222000122', 'RS', 10)");
        Executa("INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO) "
                "VALUES (1, 'Compras'), (2, 'Outra')");
        // The company is in SP and the supplier in RS, so a purchase between them crosses a state
        // border; codes for both an in-state (1102) and an out-of-state purchase (2102) are
        // present.
        Executa("INSERT INTO KORDA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, DESCRICAO, OPERACAO, "
                "TIPO_NATUREZA) VALUES (1102, 'Compra', 'E', 'DE'), (2102, 'Compra fora', 'E', 'FE'), "
                "(2353, 'Frete fora', 'E', 'FE')");
        Executa("INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
                "CODIGO_TIPO_TRIBUTACAO, CODIGO_TIPO_REDUCAO) VALUES ('000', 'Tributada', 1, 0), "
                "('020', 'Com redução', 1, 1), ('090', 'Outras', 2, 0)");
        Executa("INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, DESCRICAO, OPERACAO, "
                "CODIGO_TIPO_TRIBUTACAO) VALUES ('00', 'Tributada', 'E', 1), ('02', 'Isenta', 'E', 2), "
                "('03', 'Não tributada', 'E', 2), ('50', 'Saída', 'E', 1), ('49', 'Outras', 'E', 2)");
        Executa(
            "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, "
            "OPERACAO, CODIGO_TIPO_TRIBUTACAO) VALUES ('50', 'Crédito', 'E', 1), ('70', 'Sem crédito', 'E', "
            "2), "
            "('98', 'Outras', 'E', 2)");
        Executa("INSERT INTO KORDA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) "
                "VALUES ('UN', 'Unidade'), ('CX', 'Caixa')");
        Executa("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, SITUACAO, "
                "ID_CLASSIFICACAO_FISCAL, APLICACAO_DIRETA) VALUES (1001, 'Parafuso', 'UN', 'D', 77, 0)");
        // UN converts to itself with factor 1 and CX has factor 12, so a document may state its
        // quantity in either unit.
        Executa("INSERT INTO KORDA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
                "UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES (1001, 'UN', 'UN', 1), (1001, 'UN', 'CX', "
                "12)");
        Executa("INSERT INTO KORDA_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, "
                "CODIGO_MATERIAL_FORNECEDOR) VALUES (1001, 500, 'P-1')");
    }

    // The engine goes first, then the library, and the database last, since the library was given
    // a handle that the database owns.
    void TearDown() override
    {
        motor.reset();
        LibExit();
        banco.reset();
    }

    // Values are bound by position, in the order in which ParseSQL lists the parameters, so there
    // must be no more values than parameters.
    void Executa(const char* sql, std::initializer_list<rtl::Variant> valores = {})
    {
        const QString texto = QString::fromUtf8(sql);
        db::Params p;
        p.ParseSQL(texto);
        int i = 0;
        for (const rtl::Variant& v : valores)
            p[i++].SetValue(v);
        banco->Execute(texto, p);
    }

    // Binds and loads a document as the opener does.
    TDeParaMotor& Carrega(const QString& xml, const QString& especie = u"NFE"_s)
    {
        // A new engine replaces the previous one, so a reference returned by an earlier call is no
        // longer valid after this line.
        motor = std::make_unique<TDeParaMotor>();
        motor->XMLDocument1 = xml;
        motor->CodigoEmpresa = 1;
        motor->UfEmpresa = u"SP"_s;
        // The text, company and state are set before this call, which binds the text as the given
        // kind of document; loading needs that binding and comes last.
        motor->ExecutaWS(especie);
        motor->HabilitaDesabilitaImpostoEntradaAutomatico();
        motor->CarregaDadosNotaFiscal();
        return *motor;
    }

    // The user types the entry date and the category and leaves the edit.
    void Categoria(int categoria, double entrada = kEntrada)
    {
        // The date is in place before the category edit is left, so the exit handler already finds
        // both values.
        motor->DataEntrada = rtl::Variant::fromDateTime(entrada);
        motor->HabilitaDesabilitaImpostoEntradaAutomatico();
        motor->CategoriaEntradaTexto = QString::number(categoria);
        motor->edt_CategoriaEntradaExit();
    }

    QString Texto(const char* campo) const { return motor->Campo(campo).AsString(); }
    double Numero(const char* campo) const { return motor->Campo(campo).AsFloat(); }

    // Days since 30/12/1899; a whole number stands for midnight.
    static constexpr double kEntrada = 46000; // 09/12/2025

    // Declared before the engine, so that the engine is destroyed first even when TearDown has not
    // run.
    std::unique_ptr<db::Database> banco;
    std::unique_ptr<TDeParaMotor> motor;
};
