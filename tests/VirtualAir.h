#pragma once

#include "VirtualModuleProcess.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

// Virtual modules that share one air of their own, in a runtime folder of the test's own: a
// radio link without hardware.
class VirtualAir {
public:
    VirtualAir()
    {
        static int airs = 0;
        m_name = QStringLiteral("test%1-%2").arg(QCoreApplication::applicationPid()).arg(++airs);
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    }

    // A module on this air, in normal mode unless told otherwise.
    std::unique_ptr<VirtualModuleProcess> module(QStringList arguments = {
                                                     QStringLiteral("--transparent")})
    {
        return std::make_unique<VirtualModuleProcess>(
            arguments << QStringLiteral("--air") << m_name, m_environment);
    }

    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();

private:
    QTemporaryDir m_runtime;
    QString m_name;
};
