// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#include "demo-progress.h"

DemoProgress::DemoProgress(QStringList* percentages)
    : m_percentages(percentages)
{
}

void DemoProgress::onProgress(uint /*stage*/, uint value, const QString& /*token*/)
{
    *m_percentages << QString::number(value) + QLatin1Char('%');
}
