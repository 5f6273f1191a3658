#pragma once

#include "platform/rtl/Variant.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DatasetModel.h"

#include <QAbstractItemView>
#include <QString>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

// The grid row whose `campo` holds `valor` (-1 when none).
inline int LinhaDaGrade(ui::DataGrid& grade, const QString& campo, const rtl::Variant& valor)
{
    for (int linha = 0; linha < grade.model()->rowCount(); ++linha)
        if (grade.model()->valueAt(linha, campo).toString() == valor.toString())
            return linha;
    return -1;
}

// The user's click on the tick of that row, as the mouse gives it.
inline void CliqueNaMarca(ui::DataGrid& grade, const QString& campo, const rtl::Variant& valor)
{
    const int linha = LinhaDaGrade(grade, campo, valor);
    ASSERT_GE(linha, 0) << campo.toStdString() << " = " << valor.toString().toStdString();
    QTableView* vista = grade.view();
    vista->scrollTo(grade.model()->index(linha, 0));
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {},
                      vista->visualRect(grade.model()->index(linha, 0)).center());
}

// The tick of that row as the grid shows it.
inline bool Marcada(ui::DataGrid& grade, const QString& campo, const rtl::Variant& valor)
{
    const int linha = LinhaDaGrade(grade, campo, valor);
    return linha >= 0 && grade.model()->index(linha, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}
