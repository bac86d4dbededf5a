// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#ifndef VESKO_DEMO_PROGRESS_H
#define VESKO_DEMO_PROGRESS_H

#include <QObject>
#include <QStringList>

// Collects the percentages a channel reports with ActualProgressState.
class DemoProgress : public QObject
{
    Q_OBJECT

public:
    explicit DemoProgress(QStringList* percentages);

public Q_SLOTS:
    void onProgress(uint stage, uint value, const QString& token);

private:
    QStringList* m_percentages;
};

#endif
