// Placing, moving and drawing the polygon's corners.
#include "animation/polygon.h"

#include <cstdlib>

#include "shell/shell.h"

VERTEX vertexTable[NUM_VERTICES];
POINT polygonPoints[NUM_VERTICES];

// One draw from the generator: a uniform integer in 0..32767 whatever the C library's RAND_MAX.
static int16_t RandomNumber(void) { return (int16_t)(rand() & 0x7FFF); }

// A start position 7 pixels clear of the low edge. A screen of fewer than 10 pixels leaves no
// such room (the divisor would be 0 or negative), so there every corner starts in the middle.
static int16_t StartPosition(int16_t dimension) {
    int16_t random = RandomNumber();
    if (dimension < 10) return (int16_t)(dimension / 2);
    return (int16_t)(7 + random % (int16_t)(dimension - 9));
}

void InitVertices(void) {
    for (int i = 0; i < NUM_VERTICES; i++) {
        VERTEX* v = &vertexTable[i];
        v->x = StartPosition(screenWidth);
        v->y = StartPosition(screenHeight);
        v->dx = (int16_t)(2 + RandomNumber() % 2);
        v->dy = (int16_t)(2 - RandomNumber() % 2);
    }
}

// Moves one coordinate by its velocity; one that leaves 1..limit-1 turns back and stays put.
static void Bounce(int16_t* position, int16_t* velocity, int16_t limit) {
    if (*position > limit - 1 || *position < 1) {
        *velocity = (int16_t) - *velocity;
        *position = (int16_t)(*position + *velocity);
    }
}

void MoveVertices(void) {
    for (int i = 0; i < NUM_VERTICES; i++) {
        VERTEX* v = &vertexTable[i];
        v->x = (int16_t)(v->x + v->dx);
        v->y = (int16_t)(v->y + v->dy);
        Bounce(&v->x, &v->dx, screenWidth);
        Bounce(&v->y, &v->dy, screenHeight);
        polygonPoints[i].x = v->x;
        polygonPoints[i].y = v->y;
    }
}

void DrawPolygon(void) {
    HDC hDC = GetDC(hMainWindow);
    Polygon(hDC, polygonPoints, NUM_VERTICES);
    ReleaseDC(hMainWindow, hDC);
}

void AnimateStep(void) {
    MoveVertices();
    DrawPolygon();
}
