// A supplier's file taken the clerk's way through the mapping: decoded as
// it declares, bound and loaded (header, issuer, titles, referenced
// documents), and the entry category accepted, which fills the item rows
// from the document and runs the category's own step on them. Refusals
// (the checks' messages, the silent abort after a message) are expected;
// crashes, undefined behaviour and any other exception are findings.

#include "EntradaGrande.h"

#include "hostdb/HostDb.h"
#include "module/framework/Excecao.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Params.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"
#include "platform/xml/Document.h"
#include "platform/xml/Error.h"

#include <QApplication>

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Every message is answered as a clerk who declines what is offered: No
// where there is one, else the dialog's default.
class Respostas : public ui::DialogService {
public:
    ui::DialogAnswer run(const ui::DialogRequest& request) override
    {
        ui::DialogAnswer a;
        a.result = request.buttons.testFlag(ui::mbNo) ? ui::mrNo : ui::mrOk;
        return a;
    }
};

// The company (SP), the supplier of the seed documents (RS, entity 10) with
// the material of its product P-1, the category and the codes they map to.
std::unique_ptr<db::Database> Banco()
{
    auto banco = hostdb::createDatabase(QStringLiteral(":memory:"));
    if (!DataModule_Library)
        IniciaBiblioteca();
    DBSync(nullptr, banco->Handle(), nullptr);
    db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"), 100);
    for (const char* sql : {
             "INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (1, 'Empresa', "
             "'11111111000111', 'SP')",
             "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, UF, CPF_CNPJ, SIMPLES_NACIONAL) VALUES (10, "
             "'Fornecedor', 'RS', '22222222000122', 0)",
             "INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE) "
             "VALUES "
             "(500, 'Fornecedor', '22222222000122', 'RS', 10)",
             "INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO) VALUES "
             "(1, 'Compras')",
             "INSERT INTO KORDA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, DESCRICAO, OPERACAO, "
             "TIPO_NATUREZA) VALUES (1102, 'Compra', 'E', 'DE'), (2102, 'Compra fora', 'E', 'FE')",
             "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
             "CODIGO_TIPO_TRIBUTACAO, CODIGO_TIPO_REDUCAO) VALUES ('000', 'Tributada', 1, 0), ('020', "
             "'Com redução', 1, 1)",
             "INSERT INTO KORDA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('UN', "
             "'Unidade')",
             "INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, SITUACAO, "
             "ID_CLASSIFICACAO_FISCAL, APLICACAO_DIRETA) VALUES (1001, 'Parafuso', 'UN', 'D', 77, 0)",
             "INSERT INTO KORDA_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, "
             "CODIGO_MATERIAL_FORNECEDOR) VALUES (1001, 500, 'P-1')",
             "INSERT INTO KORDA_MAT.DEPARA_NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO_DE, "
             "CODIGO_NATUREZA_OPERACAO_PARA, SEQUENCIAL_CATEGORIA_ENTRADA) VALUES (5102, 1102, 1)",
             "INSERT INTO KORDA_MAT.DEPARA_SITUACAO_TRIBUTARIA VALUES ('000', '000', 1)",
         }) {
        db::Params p;
        banco->Execute(QString::fromUtf8(sql), p);
    }
    return banco;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::AceitaEntradasGrandes(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    static char nome[] = "fuzz_mapeamento";
    static char* qtArgv[] = {nome, nullptr};
    static QApplication app(qtArgc, qtArgv);
    static Respostas respostas;
    ui::setDialogService(&respostas);
    static std::unique_ptr<db::Database> banco = Banco();
    // The host's last call, before the application object goes.
    std::atexit([] {
        LibExit();
        banco.reset();
    });
    return 0;
}

// Fontconfig and Qt's GUI library keep their caches for the process's life.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libQt6Gui\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QString texto;
    try {
        texto = xml::Document::decodeText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const xml::ParseError&) {
        return 0;
    }
    TDeParaMotor m;
    m.XMLDocument1 = texto;
    m.CodigoEmpresa = 1;
    m.UfEmpresa = QStringLiteral("SP");
    try {
        m.ExecutaWS(texto.contains(QLatin1String("<cteProc")) ? QStringLiteral("CTE")
                                                              : QStringLiteral("NFE"));
        m.HabilitaDesabilitaImpostoEntradaAutomatico();
        m.CarregaDadosNotaFiscal();
        m.DataEntrada = rtl::Variant::fromDateTime(46000);
        m.CategoriaEntradaTexto = QStringLiteral("1");
        m.HabilitaDesabilitaImpostoEntradaAutomatico();
        m.edt_CategoriaEntradaExit();
    } catch (const Excecao&) {
    } catch (const xml::ParseError&) {
    } catch (const rtl::AbortException&) {
    }
    return 0;
}
