#pragma once

#include <QPixmap>

class QLineEdit;

// The byte numbers 1 to 18, each centred over its hex pair of a frame typed into `field`, drawn in
// the field's own font. The picture lies at the field's left edge.
QPixmap frameRuler(const QLineEdit& field, QSize size);

// Where, from the field's left edge, the centre of the hex pair of byte `number` (1 to 18) lies.
int pairCentre(const QLineEdit& field, int number);
