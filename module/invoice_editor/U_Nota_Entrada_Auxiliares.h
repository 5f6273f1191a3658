#pragma once

// Small helpers the invoice editor's units share.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QGridLayout>
#include <QLabel>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

// Closed, cancelled or refused: the invoice takes no more changes.
inline bool fechadaCanceladaNegada(const QString& situacao)
{
    return situacao == u"F" || situacao == u"C" || situacao == u"R";
}

inline void Informa(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtInformation, ui::mbOK);
}

// The panel's grid, made when it has none.
inline QGridLayout* gradeDe(QWidget* painel)
{
    if (auto* g = qobject_cast<QGridLayout*>(painel->layout()))
        return g;
    return new QGridLayout(painel);
}

inline QLabel* Rotulo(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* l = ui::create<QLabel>(pai, nome);
    l->setText(texto);
    return l;
}

// A new tab sheet of the page control, with a column layout.
inline QWidget* pagina(ui::PageControl* controle, const char* nome, const char* titulo)
{
    auto* sheet = new QWidget(controle);
    sheet->setObjectName(QString::fromUtf8(nome));
    new QVBoxLayout(sheet);
    controle->addPage(sheet, QString::fromUtf8(titulo));
    return sheet;
}
