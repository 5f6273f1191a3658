// The mapping form's "&Importar": the edits handed to the engine, the
// engine's save, and the committed invoice handed to the workspace and the
// invoice editor.

#include "module/invoice_editor/U_Nota_Entrada_Contrato.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Fechamento.h"
#include "module/invoice_editor/U_Nota_Entrada_Impostos.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/invoice_editor/U_Nota_Entrada_Titulos.h"
#include "module/xml_import/U_DeParaGrava.h"
#include "module/xml_import/U_EspacoNotasEntrada.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <QLineEdit>

// Connects the form's save to the invoice list and the editor through callbacks that LigaEntrega
// installs on the engine before B_GravaClick starts the engine's save. PoeListaNaNota reopens the
// list on one invoice: the date filter is lifted and each status is let in, so that neither can
// hide it. Parameters the query does not have are skipped.
void PoeListaNaNota(db::Query& lista, double empresa, double nota)
{
    lista.Close();
    const auto liga = [&lista](const char* nome, const rtl::Variant& v) {
        if (db::Param* p = lista.Params.FindParam(QString::fromUtf8(nome)))
            p->SetValue(v);
    };
    liga("ELIMINAR_FILTRO_DATA", 1);
    for (const char* s : {"ABERTA", "DIVERGENTE", "FECHADA", "ADVERTENCIA", "CANCELADA", "DENEGADA"})
        liga(s, QStringLiteral("S"));
    liga("CODIGO_EMPRESA", empresa);
    liga("SEQUENCIAL_NOTA_ENTRADA", nota);
    lista.Open();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::LigaEntrega()
{
    // Cleared first, so that without a list or an editor no callback from an earlier save remains.
    Motor.Entrega = {};
    db::Query* lista = EspacoNotasEntrada().notas ? EspacoNotasEntrada().notas() : nullptr;
    if (!lista || !F_Nota_Entrada_Detalhe_Novo)
        return;
    TF_Nota_Entrada_Detalhe_Novo* editor = F_Nota_Entrada_Detalhe_Novo;
    // The callbacks keep plain pointers to the list and the editor, so both must outlive their
    // use.
    Motor.Entrega.Abre = [this, lista, editor](double nota) {
        if (editor->Impostos)
            editor->Impostos->SequenceNotaEntradaImportacao = nota;
        if (editor->Itens)
            editor->Itens->vNotaImportadaXML = true;
        if (editor->Titulos && editor->Titulos->Contrato)
            editor->Titulos->Contrato->v_numero_titulo = Motor.NumeroTitulo;
        // The list is reopened on the invoice before it becomes the editor's main table.
        PoeListaNaNota(*lista, Motor.CodigoEmpresa, nota);
        editor->MainTable = lista;
    };
    Motor.Entrega.Fecha = [editor] {
        if (editor->Fechamento)
            editor->Fechamento->b_conferir_notaClick(editor);
    };
    // Reads DEVOLUCAO from the list's current row, so the list must already be open on the
    // invoice.
    Motor.Entrega.AlteraRegistro = [lista, editor] {
        editor->HabilitaFornecedorOuCliente(int(lista->FieldByName(QStringLiteral("DEVOLUCAO")).AsInteger()));
        editor->AlteraRegistro(*lista);
    };
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::B_GravaClick(QObject*)
{
    ExecutaOnExit();
    Motor.CategoriaEntradaTexto = edt_CategoriaEntrada->text();
    Motor.DataEmissaoEdit = edt_DataEmissao->text();
    LigaEntrega();
    Motor.B_GravaClick();
    // Without this flag from the engine the form stays open with its edits.
    if (Motor.FormularioFechado)
        close();
}
