// Packed track designs (TD4) and saved games (SV4): decode, encode, verify, map elements, find and diff.

export interface Verdict {
  result: "ok" | "mismatch" | "too short";
  kind?: "sv4" | "td4";
  trailer?: number;
  expected?: { sv4: number; td4: number };
}

export interface MapElement {
  index: number;
  offset: number;
  kind: string;
  bytes: string;
  fields: Record<string, number>;
  faults: string[];
}

export interface Inspection {
  ok: boolean;
  faults: { message: string; offset: number }[];
  counts: {
    elements: number; surface: number; path: number; track: number; scenery: number;
    entry_exit: number; fence_wall: number; multi_tile_scenery: number; banner: number;
  };
  end_offset: number;
  last_row: number;
  last_col: number;
  report: string[];
}

export interface Match { offset: number; file: 0 | 1; }
export interface Run { start: number; end: number; }

export function decode(data: Uint8Array): Uint8Array;
export function encode(image: Uint8Array, kind?: "sv4" | "td4" | "SV4" | "TD4"): Uint8Array;
export function verify(data: Uint8Array): Verdict;
export function elements(image: Uint8Array): MapElement[];
export function setField(image: Uint8Array, index: number, field: string, value: number): void;
export function inspect(image: Uint8Array): Inspection;
export function find(pattern: Uint8Array, left: Uint8Array, right?: Uint8Array | null,
                     options?: { start?: number; all?: false }): Match | null;
export function find(pattern: Uint8Array, left: Uint8Array, right: Uint8Array | null | undefined,
                     options: { start?: number; all: true }): Match[];
export function diff(a: Uint8Array, b: Uint8Array): Run[];
export function patchCreate(source: Uint8Array, target: Uint8Array,
                            options?: { format?: "bps" | "ips" | "text"; plain?: boolean }): Uint8Array;
export function patchApply(patch: Uint8Array, data: Uint8Array, options?: { plain?: boolean }): Uint8Array;
export interface Leaf { offset: number; name: string; type: string; value: number | string | null; enum?: string; bits?: number[]; }
export function labels(text: string, image: Uint8Array): Leaf[];
export function setValues(text: string, data: Uint8Array, values: Record<string, number | string>,
                          expect?: Record<string, number | string>): Uint8Array;
